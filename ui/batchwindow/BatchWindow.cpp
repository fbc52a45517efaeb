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
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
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

// A small flat button for one of the list's commands, reached by Tab after
// the list, and named after its command for a screen reader.
QToolButton* SmallButton(const char* name, QAction* action) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(action->text());
    return button;
}

QAction* ListAction(QObject* owner, const char* name, const char* text, const char* icon,
                    const char* tip) {
    auto* action = new QAction(text, owner);
    action->setObjectName(name);
    if (icon != nullptr) {
        action->setIcon(QIcon(icon));
    }
    action->setToolTip(tip);
    return action;
}

constexpr int kLeastWidth = 300;
constexpr int kLeastHeight = 200;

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
    resize(470, 200);
    findingsTimer_ = new QTimer(this);
    findingsTimer_->setSingleShot(true);
    findingsTimer_->setInterval(10);
    connect(findingsTimer_, &QTimer::timeout, this, [this] { browser_.ShowFindings(); });
    createActions();
    createControls();
    createOpenDialog();
    connectControls();
    settingsDialog_ = new BatchSettingsDialog(browser_.settings, this);
    loadSettings();
}

BatchWindow::~BatchWindow() {
    // The reading thread ends before the window it reports to.
    browser_.Closed();
}

void BatchWindow::createActions() {
    removeAction_ = ListAction(this, "removeAction", "Remove from the list", nullptr,
                               "Takes the selected files off the list");
    removeAction_->setShortcut(QKeySequence::Delete);
    removeAction_->setShortcutContext(Qt::WidgetShortcut);
    checkAllAction_ =
        ListAction(this, "checkAllAction", "Check all", ":/multiple/checkall.svg", "Check all");
    uncheckAllAction_ =
        ListAction(this, "uncheckAllAction", "Uncheck all", ":/multiple/uncheckall.svg",
                   "Uncheck all: during a rewrite, it stops before the next file");
    onlyToChangeAction_ = ListAction(
        this, "onlyToChangeAction", "Only files to change", ":/multiple/onlytochange.svg",
        "Shows only the files that Rewrite would change with the settings");
    onlyToChangeAction_->setCheckable(true);
}

void BatchWindow::createControls() {
    fileList_ = new FileCheckList;
    fileList_->setObjectName("fileList");
    fileList_->setAccessibleName("Files");
    fileList_->addAction(removeAction_);
    fileList_->setContextMenuPolicy(Qt::CustomContextMenu);

    settingsButton_ = CommandButton("settingsButton", "&Settings");
    browseButton_ = CommandButton("browseButton", "&Browse");
    folderButton_ = CommandButton("folderButton", "&Folder");
    rewriteButton_ = CommandButton("rewriteButton", "&Rewrite");
    stopButton_ = CommandButton("stopButton", "S&top");
    stopButton_->setEnabled(false);

    checkAllButton_ = SmallButton("checkAllButton", checkAllAction_);
    uncheckAllButton_ = SmallButton("uncheckAllButton", uncheckAllAction_);
    onlyToChangeButton_ = SmallButton("onlyToChangeButton", onlyToChangeAction_);
    rewrittenLabel_ = CounterLabel("rewrittenLabel", "Rewrited:");
    progressBar_ = new QProgressBar;
    progressBar_->setObjectName("progressBar");
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    runningNumberLabel_ = CounterLabel("runningNumberLabel", "0");
    runningNumberLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    runningNumberLabel_->setMinimumWidth(
        runningNumberLabel_->fontMetrics().horizontalAdvance("00000"));
    slashLabel_ = CounterLabel("slashLabel", "/");
    fileCountLabel_ = CounterLabel("fileCountLabel", "0 Files");

    // The column keeps its distance to the bottom edge as the window grows.
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* button :
         {settingsButton_, browseButton_, folderButton_, rewriteButton_, stopButton_}) {
        buttons->addWidget(button);
    }

    auto* upper = new QHBoxLayout;
    upper->addWidget(fileList_, 1);
    upper->addLayout(buttons);

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(checkAllButton_);
    progressRow->addWidget(uncheckAllButton_);
    progressRow->addWidget(onlyToChangeButton_);
    progressRow->addWidget(rewrittenLabel_);
    progressRow->addWidget(progressBar_, 1);
    progressRow->addWidget(runningNumberLabel_);
    progressRow->addWidget(slashLabel_);
    progressRow->addWidget(fileCountLabel_);

    auto* contents = new QVBoxLayout;
    contents->addLayout(upper, 1);
    contents->addLayout(progressRow);
    // The controls share one cell with a spacer of the designed least size:
    // the window cannot be made smaller than that, nor than its controls
    // need in the font, scale and style it got.
    auto* window = new QGridLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSizeConstraint(QLayout::SetMinimumSize);
    window->addItem(
        new QSpacerItem(kLeastWidth, kLeastHeight, QSizePolicy::Minimum, QSizePolicy::Minimum), 0,
        0);
    window->addLayout(contents, 0, 0);

    setTabOrder(settingsButton_, browseButton_);
    setTabOrder(browseButton_, folderButton_);
    setTabOrder(folderButton_, rewriteButton_);
    setTabOrder(rewriteButton_, stopButton_);
    setTabOrder(stopButton_, fileList_);
    setTabOrder(fileList_, checkAllButton_);
    setTabOrder(checkAllButton_, uncheckAllButton_);
    setTabOrder(uncheckAllButton_, onlyToChangeButton_);
}

void BatchWindow::createOpenDialog() {
    openDialog_ = new QFileDialog(this, "Select MPEG/Audio files you want to change flags.");
    openDialog_->setObjectName("openDialog");
    openDialog_->setFileMode(QFileDialog::ExistingFiles);
    openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog matches the patterns in any letter case, so that
    // A.MP3 is offered as well as a.mp3.
    openDialog_->setOption(QFileDialog::DontUseNativeDialog);
    openDialog_->setNameFilters({
        "Supported Files (*.mp1 *.mp2 *.mp3 *.wav *.rmp)",
        "MPEG/Audio Files(.mp1; .mp2.; .mp3) (*.mp1 *.mp2 *.mp3)",
        "RIFF/WAVE Files(.wav) (*.wav)",
        "RIFF/MP3 Files(.rmp) (*.rmp)",
    });
}

void BatchWindow::connectControls() {
    connect(settingsButton_, &QPushButton::clicked, this, &BatchWindow::onSettingsClicked);
    connect(browseButton_, &QPushButton::clicked, this, &BatchWindow::onBrowseClicked);
    connect(folderButton_, &QPushButton::clicked, this, &BatchWindow::onFolderClicked);
    connect(rewriteButton_, &QPushButton::clicked, this, &BatchWindow::onRewriteClicked);
    connect(stopButton_, &QPushButton::clicked, this, &BatchWindow::onStopClicked);
    connect(checkAllAction_, &QAction::triggered, this, &BatchWindow::onCheckAllClicked);
    connect(uncheckAllAction_, &QAction::triggered, this, &BatchWindow::onUncheckAllClicked);
    connect(removeAction_, &QAction::triggered, this, &BatchWindow::onRemoveTriggered);
    connect(onlyToChangeAction_, &QAction::toggled, this, &BatchWindow::onOnlyToChangeToggled);
    connect(fileList_, &FileCheckList::customContextMenuRequested, this,
            &BatchWindow::showListMenu);
    // Handled at once, so that a drop that arrives while the batch works on
    // its last file is still reached by that batch.
    connect(fileList_, &FileCheckList::pathsDropped, this, &BatchWindow::addDroppedPaths);
}

void BatchWindow::keyPressEvent(QKeyEvent* event) {
    // The window has no default button: Enter presses a push button that has
    // the focus, which takes it before the window does, and nothing else. Esc
    // stops a running batch and otherwise does nothing: a stray press must
    // not close the window and lose the gathered list.
    if (event->key() == Qt::Key_Escape) {
        browser_.StopBatch();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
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
    onOnlyToChangeToggled();
    if (listLook_) {
        const TextLook look = listLook_();
        fileList_->setFont(look.font);
        QPalette palette = fileList_->palette();
        palette.setColor(QPalette::Text, look.colour);
        fileList_->setPalette(palette);
    }
}

void BatchWindow::onSettingsClicked() {
    settingsDialog_->exec();
    onOnlyToChangeToggled();
}

void BatchWindow::onBrowseClicked() {
    openDialog_->setDirectory(PathToText(settings().initialFolder));
    const int result = openDialog_->exec();
    GiveKeyboardBackAfterFileDialog(*this);
    if (result != QDialog::Accepted) {
        return;
    }
    std::vector<std::string> paths;
    for (const QString& path : openDialog_->selectedFiles()) {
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

void BatchWindow::onStopClicked() {
    browser_.StopBatch();
}

void BatchWindow::onCheckAllClicked() {
    browser_.CheckAll();
}

void BatchWindow::onUncheckAllClicked() {
    browser_.UncheckAll();
}

void BatchWindow::onRemoveTriggered() {
    browser_.RemoveItems(fileList_->selectedItems());
}

// The filter judges by the settings as they are now.
void BatchWindow::onOnlyToChangeToggled() {
    fileList_->setOnlyToChange(onlyToChangeAction_->isChecked(), settings().choices);
}

void BatchWindow::showListMenu(const QPoint& at) {
    QMenu menu(this);
    removeAction_->setEnabled(!browser_.Running() && !fileList_->selectedItems().empty());
    menu.addAction(removeAction_);
    menu.addSeparator();
    menu.addActions({checkAllAction_, uncheckAllAction_, onlyToChangeAction_});
    menu.exec(fileList_->viewport()->mapToGlobal(at));
    removeAction_->setEnabled(true);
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
    browser_.Closed();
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
    return fileList_->count();
}

std::string BatchWindow::ItemPath(int index) const {
    return fileList_->pathAt(index);
}

bool BatchWindow::ItemChecked(int index) const {
    return fileList_->checkedAt(index);
}

void BatchWindow::SetItemChecked(int index, bool checked) {
    fileList_->setCheckedAt(index, checked);
}

void BatchWindow::DeleteItem(int index) {
    fileList_->removeAt(index);
}

void BatchWindow::AppendItems(const std::vector<std::string>& paths, bool checked) {
    fileList_->appendPaths(paths, checked);
}

void BatchWindow::ClearItems() {
    fileList_->clearItems();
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
    fileCountLabel_->setText(QString::fromStdString(text));
}

void BatchWindow::SetProgressMaximum(int maximum) {
    // A bar whose minimum and maximum are both 0 would show a busy
    // animation; an empty batch shows an empty bar instead.
    progressBar_->setMaximum(std::max(maximum, 1));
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
    progress_ = std::min(progress_ + 1, progressBar_->maximum());
}

void BatchWindow::showProgress() {
    setWindowTitle(caption_);
    runningNumberLabel_->setText(runningNumber_);
    progressBar_->setValue(progress_);
}

void BatchWindow::SetCommandButtonsEnabled(bool enabled) {
    // Stop first, so that the keyboard, leaving Rewrite as it is disabled,
    // lands on Stop; and back on Rewrite once the batch has ended.
    const bool stopping = !enabled && browser_.Running();
    const bool keyboardOnStop = stopButton_->hasFocus();
    if (stopping) {
        stopButton_->setEnabled(true);
    }
    for (QPushButton* button : {settingsButton_, browseButton_, folderButton_, rewriteButton_}) {
        button->setEnabled(enabled);
    }
    if (!stopping) {
        stopButton_->setEnabled(false);
        if (keyboardOnStop) {
            rewriteButton_->setFocus();
        }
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

void BatchWindow::ShowFacts(const std::vector<FileFinding>& findings) {
    fileList_->showFacts(findings);
}

void BatchWindow::FindingsWaiting() {
    // On the reading thread: the window's own thread takes the findings.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!findingsTimer_->isActive()) {
                findingsTimer_->start();
            }
        },
        Qt::QueuedConnection);
}

} // namespace velmora
