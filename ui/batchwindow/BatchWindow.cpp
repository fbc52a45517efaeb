// SPDX-License-Identifier: GPL-3.0-or-later
#include "batchwindow/BatchWindow.h"

#include "dialogs/MessageDialog.h"
#include "settings/BatchWindowSettings.h"
#include "settings/SettingsFile.h"
#include "widgets/DefaultOpenFolder.h"
#include "widgets/FileDialogEnd.h"
#include "widgets/PathText.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPalette>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

// Resources compiled into a static library are registered by hand, once.
static void InitBatchWindowResources() {
    static const bool kRegistered = [] {
        Q_INIT_RESOURCE(multiple);
        return true;
    }();
    (void)kRegistered;
}

namespace velmora {

namespace {

QPushButton* CommandButton(const char* name, const char* text) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    return button;
}

QToolButton* SmallButton(const char* name, const char* icon, const char* tip) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(QIcon(icon));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    return button;
}

QLabel* CounterLabel(const char* name, const char* text) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

} // namespace

BatchWindow::BatchWindow(std::function<TextLook()> listLook, QWidget* parent)
    : QDialog(parent), listLook_(std::move(listLook)) {
    InitBatchWindowResources();
    setObjectName("batchWindow");
    caption_ = "Multiple File Browser";
    runningNumber_ = "0";
    setWindowTitle(caption_);
    // A system menu and a close box; no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(300, 200);
    resize(470, 200);
    createControls();
    createOpenDialog();
    connectControls();
    settingsDialog_ = new BatchSettingsDialog(browser_.settings, this);
    loadSettings();
}

void BatchWindow::createControls() {
    fileList = new FileCheckList;
    fileList->setObjectName("fileList");

    settingsButton = CommandButton("settingsButton", "&Settings");
    browseButton = CommandButton("browseButton", "&Browse");
    folderButton = CommandButton("folderButton", "&Folder");
    rewriteButton = CommandButton("rewriteButton", "&Rewrite");

    checkAllButton = SmallButton("checkAllButton", ":/multiple/checkall.svg", "Check all");
    uncheckAllButton = SmallButton("uncheckAllButton", ":/multiple/uncheckall.svg", "Uncheck all");
    rewrittenLabel = CounterLabel("rewrittenLabel", "Rewrited:");
    progressBar = new QProgressBar;
    progressBar->setObjectName("progressBar");
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    runningNumberLabel = CounterLabel("runningNumberLabel", "0");
    runningNumberLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    runningNumberLabel->setMinimumWidth(
        runningNumberLabel->fontMetrics().horizontalAdvance("00000"));
    slashLabel = CounterLabel("slashLabel", "/");
    fileCountLabel = CounterLabel("fileCountLabel", "0 Files");

    // The column keeps its distance to the bottom edge as the window grows.
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {settingsButton, browseButton, folderButton, rewriteButton}) {
        buttons->addWidget(button);
    }

    auto* upper = new QHBoxLayout;
    upper->addWidget(fileList, 1);
    upper->addLayout(buttons);

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(checkAllButton);
    progressRow->addWidget(uncheckAllButton);
    progressRow->addWidget(rewrittenLabel);
    progressRow->addWidget(progressBar, 1);
    progressRow->addWidget(runningNumberLabel);
    progressRow->addWidget(slashLabel);
    progressRow->addWidget(fileCountLabel);

    auto* window = new QVBoxLayout(this);
    window->addLayout(upper, 1);
    window->addLayout(progressRow);

    setTabOrder(settingsButton, browseButton);
    setTabOrder(browseButton, folderButton);
    setTabOrder(folderButton, rewriteButton);
    setTabOrder(rewriteButton, fileList);
}

void BatchWindow::createOpenDialog() {
    openDialog = new QFileDialog(this, "Select MPEG/Audio files you want to change flags.");
    openDialog->setObjectName("openDialog");
    openDialog->setFileMode(QFileDialog::ExistingFiles);
    openDialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog matches the patterns in any letter case, so that
    // A.MP3 is offered as well as a.mp3.
    openDialog->setOption(QFileDialog::DontUseNativeDialog);
    openDialog->setNameFilters({
        "Supported Files (*.mp1 *.mp2 *.mp3 *.wav *.rmp)",
        "MPEG/Audio Files(.mp1; .mp2.; .mp3) (*.mp1 *.mp2 *.mp3)",
        "RIFF/WAVE Files(.wav) (*.wav)",
        "RIFF/MP3 Files(.rmp) (*.rmp)",
    });
}

void BatchWindow::connectControls() {
    connect(settingsButton, &QPushButton::clicked, this, &BatchWindow::onSettingsClicked);
    connect(browseButton, &QPushButton::clicked, this, &BatchWindow::onBrowseClicked);
    connect(folderButton, &QPushButton::clicked, this, &BatchWindow::onFolderClicked);
    connect(rewriteButton, &QPushButton::clicked, this, &BatchWindow::onRewriteClicked);
    connect(checkAllButton, &QToolButton::clicked, this, &BatchWindow::onCheckAllClicked);
    connect(uncheckAllButton, &QToolButton::clicked, this, &BatchWindow::onUncheckAllClicked);
    // Handled at once, so that a drop that arrives while the batch works on
    // its last file is still reached by that batch.
    connect(fileList, &FileCheckList::pathsDropped, this, &BatchWindow::addDroppedPaths);
}

void BatchWindow::keyPressEvent(QKeyEvent* event) {
    // The window has no default button: Enter presses a push button that has
    // the focus, which takes it before the window does, and nothing else. Esc
    // does nothing either: a stray press must not close the window and lose
    // the gathered list.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BatchWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    browser_.Reset();
    if (listLook_) {
        const TextLook look = listLook_();
        fileList->setFont(look.font);
        QPalette palette = fileList->palette();
        palette.setColor(QPalette::Text, look.colour);
        fileList->setPalette(palette);
    }
}

void BatchWindow::onSettingsClicked() {
    settingsDialog_->exec();
}

void BatchWindow::onBrowseClicked() {
    openDialog->setDirectory(PathToText(settings().initialFolder));
    const int result = openDialog->exec();
    GiveKeyboardBackAfterFileDialog(*this);
    if (result != QDialog::Accepted) {
        return;
    }
    std::vector<std::string> paths;
    for (const QString& path : openDialog->selectedFiles()) {
        paths.push_back(TextToPath(path));
    }
    browser_.FilesChosen(paths);
}

void BatchWindow::onFolderClicked() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, "Select a folder.", QDir::homePath());
    GiveKeyboardBackAfterFileDialog(*this);
    if (folder.isEmpty()) {
        return;
    }
    browser_.FolderChosen(TextToPath(folder));
}

void BatchWindow::onRewriteClicked() {
    browser_.RewriteChecked();
}

void BatchWindow::onCheckAllClicked() {
    browser_.CheckAll();
}

void BatchWindow::onUncheckAllClicked() {
    browser_.UncheckAll();
}

void BatchWindow::addDroppedPaths(const std::vector<std::string>& paths) {
    browser_.FilesDropped(paths);
    raise();
    activateWindow();
}

void BatchWindow::done(int result) {
    if (!browser_.CloseRequested()) {
        return;
    }
    saveSettings();
    QDialog::done(result);
}

void BatchWindow::closeForSignal() {
    browser_.StopBatch();
    if (isVisible()) {
        close();
    }
}

// The settings file is worked out anew for every pass; a pass that fails
// ends silently and the window goes on.
void BatchWindow::loadSettings() {
    const SettingsFile file = OpenSettingsFile();
    const BatchWindowSettings loaded = LoadBatchWindowSettings(file.store, DefaultOpenFolder());
    SetPlace(*this, loaded.place);
    browser_.settings = loaded.batch;
}

void BatchWindow::saveSettings() {
    SettingsFile file = OpenSettingsFile();
    SaveBatchWindowSettings(file.store, {PlaceOf(*this), browser_.settings});
    WriteSettingsFile(file);
}

// BatchView

int BatchWindow::ItemCount() const {
    return fileList->count();
}

std::string BatchWindow::ItemPath(int index) const {
    return fileList->pathAt(index);
}

bool BatchWindow::ItemChecked(int index) const {
    return fileList->checkedAt(index);
}

void BatchWindow::SetItemChecked(int index, bool checked) {
    fileList->setCheckedAt(index, checked);
}

void BatchWindow::DeleteItem(int index) {
    delete fileList->takeItem(index);
}

void BatchWindow::AppendItem(const std::string& path, bool checked) {
    fileList->appendPath(path, checked);
}

void BatchWindow::ClearItems() {
    fileList->clear();
}

void BatchWindow::SetCaption(const std::string& text) {
    caption_ = PathToText(text);
    if (!browser_.Running()) {
        showProgress();
    }
}

void BatchWindow::SetRunningNumber(const std::string& text) {
    runningNumber_ = QString::fromStdString(text);
    if (!browser_.Running()) {
        showProgress();
    }
}

void BatchWindow::SetFileCount(const std::string& text) {
    fileCountLabel->setText(QString::fromStdString(text));
}

void BatchWindow::SetProgressMaximum(int maximum) {
    // A bar whose minimum and maximum are both 0 would show a busy
    // animation; an empty batch shows an empty bar instead.
    progressBar->setMaximum(std::max(maximum, 1));
}

void BatchWindow::SetProgressPosition(int position) {
    progress_ = position;
    if (!browser_.Running()) {
        showProgress();
    }
}

void BatchWindow::StepProgress() {
    // Items dropped during a batch may take the bar past its maximum: it
    // then stays full.
    progress_ = std::min(progress_ + 1, progressBar->maximum());
}

void BatchWindow::showProgress() {
    setWindowTitle(caption_);
    runningNumberLabel->setText(runningNumber_);
    progressBar->setValue(progress_);
}

void BatchWindow::SetCommandButtonsEnabled(bool enabled) {
    for (QPushButton* button : {settingsButton, browseButton, folderButton, rewriteButton}) {
        button->setEnabled(enabled);
    }
    // A batch (or a folder search) starts or ends: the first file hands
    // events on at once, and the end shows the final state.
    sinceProgressShown_.invalidate();
    if (enabled) {
        showProgress();
    }
}

int BatchWindow::ShowErrorPrompt(const std::string& caption, const std::string& message) {
    showProgress();
    MessageDialog prompt(MessageDialogKind::BatchError, this);
    prompt.setCaption(PathToText(caption));
    prompt.setLine(0, QString::fromStdString(message));
    return prompt.exec();
}

void BatchWindow::ProcessPendingEvents() {
    constexpr qint64 kProgressIntervalMs = 40;
    if (sinceProgressShown_.isValid() && sinceProgressShown_.elapsed() < kProgressIntervalMs) {
        return;
    }
    showProgress();
    QCoreApplication::processEvents();
    sinceProgressShown_.start();
}

void BatchWindow::Beep() {
    QApplication::beep();
}

void BatchWindow::CloseWindow() {
    close();
}

} // namespace velmora
