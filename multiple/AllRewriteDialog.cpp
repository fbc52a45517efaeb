// SPDX-License-Identifier: GPL-3.0-or-later
#include "multiple/AllRewriteDialog.h"

#include "editor/MainForm.h"
#include "editor/MultiErrorDialog.h"
#include "settings/MultiSettingDialog.h"
#include "settings/MultiWindowSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPalette>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

// Shows the multiple-file batch window and passes what the user does to browser_, which calls back
// through the MultiFileView methods to read and change the list, counters and progress bar. Paths
// travel as raw bytes between the two and are decoded only for display or Qt's dialogs. The
// constructor builds the controls before connecting them and loading the settings into the window.
// Closing goes through done(), which asks browser_ first and saves the settings before the window
// goes. A batch handles pending events through this window, so clicks, drops and close requests
// can arrive while it runs.
TMultiFileDBox* MultiFileDBox = nullptr;

// Resources compiled into a static library are registered by hand, once.
static void InitMultipleResources() {
    // The static's initialiser runs on the first call only, so more windows do not register again.
    // The function stays outside the unnamed namespace because Q_INIT_RESOURCE cannot be used
    // inside one.
    static const bool registered = [] {
        Q_INIT_RESOURCE(multiple);
        return true;
    }();
    (void)registered;
}

namespace {

// Decodes as a file name, not as UTF-8 text, and Bytes is the way back. Bytes that do not decode
// may not survive the round trip, so listed paths are read from the list's stored bytes instead.
QString Text(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string Bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QPushButton* CommandButton(const QString& name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    return button;
}

QToolButton* SmallButton(const QString& name, const QString& icon, const QString& tip) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(QIcon(icon));
    button->setAutoRaise(true);
    // Without focus, a click leaves the keyboard focus where it was, and the Tab key passes these
    // buttons by.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tip);
    return button;
}

QLabel* CounterLabel(const QString& name, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

} // namespace

TMultiFileDBox::TMultiFileDBox(QWidget* parent) : QDialog(parent) {
    // Comes before CreateControls, whose small buttons load their icons from these resources.
    InitMultipleResources();
    setObjectName("MultiFileDBox");
    setWindowTitle("Multiple File Browser");
    // A system menu and a close box; no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(300, 200);
    resize(470, 200);
    CreateControls();
    CreateOpenDialog();
    ConnectControls();
    // Last, because the loader is handed the window itself and so needs its controls to exist.
    LoadSettings();
}

void TMultiFileDBox::CreateControls() {
    CheckListBox1 = new TCheckListBox;
    CheckListBox1->setObjectName("CheckListBox1");

    Button3 = CommandButton("Button3", "&Settings");
    Button1 = CommandButton("Button1", "&Browse");
    Button4 = CommandButton("Button4", "&Folder");
    Button2 = CommandButton("Button2", "&Rewrite");

    SpeedButton1 = SmallButton("SpeedButton1", ":/multiple/checkall.svg", "Check all");
    SpeedButton2 = SmallButton("SpeedButton2", ":/multiple/uncheckall.svg", "Uncheck all");
    Label4 = CounterLabel("Label4", "Rewrited:");
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Label1 = CounterLabel("Label1", "0");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for five digits, so the progress bar beside it keeps its width as the number grows from
    // 0 to 99999.
    Label1->setMinimumWidth(Label1->fontMetrics().horizontalAdvance("00000"));
    Label2 = CounterLabel("Label2", "/");
    Label3 = CounterLabel("Label3", "0 Files");

    // The column keeps its distance to the bottom edge as the window grows.
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {Button3, Button1, Button4, Button2})
        buttons->addWidget(button);

    auto* upper = new QHBoxLayout;
    // The stretch of 1 gives all extra width to the list; the button column keeps its own.
    upper->addWidget(CheckListBox1, 1);
    upper->addLayout(buttons);

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(SpeedButton1);
    progressRow->addWidget(SpeedButton2);
    progressRow->addWidget(Label4);
    progressRow->addWidget(ProgressBar1, 1);
    progressRow->addWidget(Label1);
    progressRow->addWidget(Label2);
    progressRow->addWidget(Label3);

    auto* window = new QVBoxLayout(this);
    window->addLayout(upper, 1);
    window->addLayout(progressRow);

    // Each call links one pair, so together they make the chain Button3, Button1, Button4,
    // Button2, CheckListBox1, the buttons' order from top to bottom.
    setTabOrder(Button3, Button1);
    setTabOrder(Button1, Button4);
    setTabOrder(Button4, Button2);
    setTabOrder(Button2, CheckListBox1);
}

void TMultiFileDBox::CreateOpenDialog() {
    // Made once and reused by each Browse; the window is its parent and deletes it.
    OpenDialog1 = new QFileDialog(this, "Select MPEG/Audio files you want to change flags.");
    OpenDialog1->setObjectName("OpenDialog1");
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog matches the patterns in any letter case, so that
    // A.MP3 is offered as well as a.mp3.
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setNameFilters({
        "Supported Files (*.mp1 *.mp2 *.mp3 *.wav *.rmp)",
        "MPEG/Audio Files(.mp1; .mp2.; .mp3) (*.mp1 *.mp2 *.mp3)",
        "RIFF/WAVE Files(.wav) (*.wav)",
        "RIFF/MP3 Files(.rmp) (*.rmp)",
    });
}

void TMultiFileDBox::ConnectControls() {
    connect(Button1, &QPushButton::clicked, this, &TMultiFileDBox::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMultiFileDBox::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TMultiFileDBox::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TMultiFileDBox::Button4Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TMultiFileDBox::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TMultiFileDBox::SpeedButton2Click);
    // Handled at once, so that a drop that arrives while the batch works on
    // its last file is still reached by that batch.
    connect(CheckListBox1, &TCheckListBox::PathsDropped, this, &TMultiFileDBox::WMDropFiles);
}

void TMultiFileDBox::keyPressEvent(QKeyEvent* event) {
    // The window has no default button: Enter presses a push button that has
    // the focus, which takes it before the window does, and nothing else.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Esc goes this way: QDialog turns it into reject(), which ends in done().
    QDialog::keyPressEvent(event);
}

void TMultiFileDBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; FormShow runs only when the program shows the window.
    if (!event->spontaneous())
        FormShow();
}

void TMultiFileDBox::FormShow() {
    browser_.FormShow();
    // Without a main form the list keeps its own font and colour.
    if (Form1 != nullptr) {
        // The path field's font, its colour included.
        CheckListBox1->setFont(Form1->Edit1->font());
        // A font carries no colour, so that goes through the palette. Starting from the list's own
        // palette leaves its other colours as they are.
        QPalette palette = CheckListBox1->palette();
        palette.setColor(QPalette::Text, Form1->Edit1->palette().color(QPalette::Text));
        CheckListBox1->setPalette(palette);
    }
}

void TMultiFileDBox::Button1Click() {
    // Set anew each time, so a changed InitialFolder counts from the next Browse on, and the
    // folder last visited in the dialog is not kept.
    OpenDialog1->setDirectory(Text(Settings().InitialFolder));
    if (OpenDialog1->exec() != QDialog::Accepted)
        return;
    std::vector<std::string> paths;
    for (const QString& path : OpenDialog1->selectedFiles())
        paths.push_back(Bytes(path));
    browser_.FilesChosen(paths);
}

void TMultiFileDBox::Button2Click() {
    browser_.Button2Click();
}

void TMultiFileDBox::Button3Click() {
    // Does nothing while the settings dialog has not been created.
    if (MultiSettingDBox != nullptr)
        MultiSettingDBox->exec();
}

void TMultiFileDBox::Button4Click() {
    // Starts at the home folder each time; InitialFolder applies to Browse only.
    const QString folder =
        QFileDialog::getExistingDirectory(this, "Select a folder.", QDir::homePath());
    // An empty name means that the user cancelled.
    if (folder.isEmpty())
        return;
    browser_.FolderChosen(Bytes(folder));
}

void TMultiFileDBox::SpeedButton1Click() {
    browser_.SpeedButton1Click();
}

void TMultiFileDBox::SpeedButton2Click() {
    browser_.SpeedButton2Click();
}

void TMultiFileDBox::WMDropFiles(const std::vector<std::string>& paths) {
    browser_.FilesDropped(paths);
    // A drop usually starts in another program's window, so this one is brought to the front once
    // the paths are handed over.
    raise();
    activateWindow();
}

void TMultiFileDBox::done(int result) {
    // Returning without QDialog::done leaves the window open and the settings unsaved. A refused
    // close thus has no effect here, and browser_ can close later through CloseWindow.
    if (!browser_.CloseRequested())
        return;
    // Saved while the window is still shown, before QDialog::done hides it.
    FormClose();
    QDialog::done(result);
}

void TMultiFileDBox::FormClose() {
    SaveSettings();
}

void TMultiFileDBox::LoadSettings() {
    LoadMultiWindowSettings(*this, Settings());
}

void TMultiFileDBox::SaveSettings() {
    SaveMultiWindowSettings(*this, Settings());
}

// MultiFileView

int TMultiFileDBox::ItemCount() const {
    return CheckListBox1->count();
}

std::string TMultiFileDBox::ItemPath(int index) const {
    return CheckListBox1->PathAt(index);
}

bool TMultiFileDBox::ItemChecked(int index) const {
    return CheckListBox1->CheckedAt(index);
}

void TMultiFileDBox::SetItemChecked(int index, bool checked) {
    CheckListBox1->SetCheckedAt(index, checked);
}

void TMultiFileDBox::DeleteItem(int index) {
    // takeItem only detaches the item and hands over its ownership, so it must be deleted here.
    // Later items move up: after item 2 is deleted, the old item 3 is item 2, so a caller walking
    // forwards must not advance. An index outside the list gives null, which delete ignores.
    delete CheckListBox1->takeItem(index);
}

void TMultiFileDBox::AppendItem(const std::string& path, bool checked) {
    CheckListBox1->AppendPath(path, checked);
}

void TMultiFileDBox::ClearItems() {
    CheckListBox1->clear();
}

void TMultiFileDBox::SetCaption(const std::string& text) {
    // The caption is decoded like a file name, whereas the counters below are read as UTF-8.
    setWindowTitle(Text(text));
}

void TMultiFileDBox::SetRunningNumber(const std::string& text) {
    Label1->setText(QString::fromStdString(text));
}

void TMultiFileDBox::SetFileCount(const std::string& text) {
    Label3->setText(QString::fromStdString(text));
}

// Must come before a position above the old maximum is set. A maximum of 0 gives the range 0 to 1,
// as the minimum stays 0.
void TMultiFileDBox::SetProgressMaximum(int maximum) {
    // A bar whose minimum and maximum are both 0 would show a busy
    // animation; an empty batch shows an empty bar instead.
    ProgressBar1->setMaximum(std::max(maximum, 1));
}

void TMultiFileDBox::SetProgressPosition(int position) {
    // QProgressBar ignores a value outside its range, so the bar would stay where it was.
    ProgressBar1->setValue(position);
}

void TMultiFileDBox::StepProgress() {
    // Items dropped during a batch may take the bar past its maximum: it
    // then stays full.
    ProgressBar1->setValue(std::min(ProgressBar1->value() + 1, ProgressBar1->maximum()));
}

void TMultiFileDBox::SetCommandButtonsEnabled(bool enabled) {
    // The list and the two small buttons are left alone, so marks can still be changed while the
    // commands are disabled.
    for (QPushButton* button : {Button1, Button2, Button3, Button4})
        button->setEnabled(enabled);
}

int TMultiFileDBox::ShowErrorPrompt(const std::string& caption, const std::string& message) {
    // MultiErrorDBox must exist by now. Both texts are set before exec, which blocks the caller
    // until the user answers, and its result code is handed back unchanged.
    MultiErrorDBox->SetCaption(Text(caption));
    MultiErrorDBox->SetFirstLine(QString::fromStdString(message));
    return MultiErrorDBox->exec();
}

void TMultiFileDBox::ProcessPendingEvents() {
    // Handlers may run inside this call: a drop can add items and a click can change marks. A
    // caller must read the item count and marks again afterwards rather than keep earlier values.
    QCoreApplication::processEvents();
}

void TMultiFileDBox::Beep() {
    QApplication::beep();
}

void TMultiFileDBox::CloseWindow() {
    // close() reaches done() by way of reject(), so browser_ is asked once more and must agree by
    // then.
    close();
}
