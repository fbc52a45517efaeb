// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MainForm.h"

#include "editor/About.h"
#include "editor/CannotOpenDialog.h"
#include "editor/FileDrops.h"
#include "editor/FlagChangedDialog.h"
#include "editor/ItemTexts.h"
#include "editor/PathText.h"
#include "editor/SaveDialog.h"
#include "editor/SaveFailDialog.h"
#include "editor/UnsupportedDialog.h"
#include "multiple/AllRewriteDialog.h"
#include "settings/FrameDialog.h"
#include "settings/MainWindowSettings.h"
#include "settings/OtherDialog.h"
#include "settings/PathFieldFont.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

// Builds the main window and hands its file and flag commands to editor_, which calls back through
// EditorView to show the path, the flags and the message boxes. The icons must exist before the
// actions, the actions before the menu and tool bar that share them, and the menu before the tool
// area, whose setup reads the menu's height. The first show loads the settings; a later turn of
// the event loop switches drops on and passes on the command line. Closing asks the editor first
// and stores the settings only if it agrees.
TForm1* Form1 = nullptr;

namespace {

// Makes a list that shows nothing and is disabled until EnableFlagLists turns it on. It has no
// parent yet; AddBand gives it one.
QComboBox* PickOnlyList(const QString& name, const QStringList& items) {
    auto* list = new QComboBox;
    list->setObjectName(name);
    list->setEditable(false);
    list->addItems(items);
    // Adding items to an empty list selects the first one, so the selection is cleared after
    // addItems, not before.
    list->setCurrentIndex(-1);
    list->setEnabled(false);
    return list;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    setWindowTitle("Velmora");
    QFont font("Arial");
    // A size in pixels, like the band widths, does not follow the screen's font scaling.
    font.setPixelSize(13);
    setFont(font);

    // The images are compiled into the window library, which a static link
    // would otherwise leave out.
    Q_INIT_RESOURCE(icons);
    // The order matters: CreateActions picks the icons by index.
    ImageList1 = {QIcon(":/icons/open.svg"), QIcon(":/icons/save.svg"), QIcon(":/icons/font.svg"),
                  QIcon(":/icons/frame.svg")};
    CreateActions();
    CreateMenu();
    CreateToolArea();
    CreateOpenDialog();
    // Only the width is chosen here. The height was already fixed by CoolBar1Resize during
    // CreateToolArea, so it is passed back as it is.
    resize(587, height());
}

void TForm1::CreateActions() {
    struct Design {
        // A reference to the window's own member, so that the loop below fills FileOpen and the
        // others through the table.
        QAction*& action;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        const char* hint;
        // Index into ImageList1, or -1 for no icon.
        int image;
        void (TForm1::*execute)();
    };
    const Design designs[] = {
        {FileOpen, "FileOpen", "&Open", QKeySequence("Ctrl+O"), "Opens a MPEG/Audio File", 0,
         &TForm1::FileOpenExecute},
        {FileSave, "FileSave", "&Save", QKeySequence("Ctrl+S"), "Rewrites MPEG/Audio Header(s)", 1,
         &TForm1::FileSaveExecute},
        {FileRewriteMultiple, "FileRewriteMultiple", "&Multiple", QKeySequence("Ctrl+M"), "", -1,
         &TForm1::FileRewriteMultipleExecute},
        {FileExit, "FileExit", "E&xit", QKeySequence("Ctrl+X"), "", -1, &TForm1::FileExitExecute},
        {SettingsFont, "SettingsFont", "&Font", QKeySequence("Ctrl+F"), "FilePath Field Font", 2,
         &TForm1::SettingsFontExecute},
        {SettingsFrame, "SettingsFrame", "F&rame", QKeySequence("Ctrl+R"), "Frame Setting", 3,
         &TForm1::SettingsFrameExecute},
        {SettingsOther, "SettingsOther", "O&ther", QKeySequence("Ctrl+T"), "", -1,
         &TForm1::SettingsOtherExecute},
        {HelpAbout, "HelpAbout", "About", QKeySequence(), "", -1, &TForm1::HelpAboutExecute},
    };
    for (const Design& design : designs) {
        design.action = new QAction(design.caption, this);
        design.action->setObjectName(design.name);
        design.action->setShortcut(design.shortcut);
        // With an empty hint Qt falls back to a tool tip made from the caption.
        design.action->setToolTip(design.hint);
        if (design.image >= 0)
            design.action->setIcon(ImageList1[design.image]);
        // Menu items show no images.
        design.action->setIconVisibleInMenu(false);
        // The signal carries a checked flag; the handlers take no argument, so Qt drops it.
        connect(design.action, &QAction::triggered, this, design.execute);
    }
    // The Save menu item and tool button start disabled, until a file is open.
    FileSave->setEnabled(false);
}

void TForm1::CreateMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");
    QMenu* file = MainMenu1->addMenu("&File");
    file->addActions({FileOpen, FileSave, FileRewriteMultiple, FileExit});
    QMenu* settings = MainMenu1->addMenu("S&ettings");
    settings->addActions({SettingsFont, SettingsFrame, SettingsOther});
    QMenu* help = MainMenu1->addMenu("&Help");
    help->addAction(HelpAbout);
}

void TForm1::CreateToolArea() {
    ToolBar1 = new QToolBar;
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setStyleSheet("QToolBar { border: none; }");
    ToolBar1->addAction(FileOpen);
    ToolBar1->addAction(FileSave);
    auto* gap = new QWidget;
    // An empty widget of fixed width stands between the file and the settings buttons.
    gap->setFixedWidth(8);
    ToolBar1->addWidget(gap);
    ToolBar1->addAction(SettingsFont);
    ToolBar1->addAction(SettingsFrame);

    Edit1 = new QLineEdit;
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    // The field would otherwise take drops itself; refusing them lets a drop over it reach the
    // window's dropEvent.
    Edit1->setAcceptDrops(false);

    ComboBox1 = PickOnlyList("ComboBox1", ItemTexts(NoYesNames));
    ComboBox2 = PickOnlyList("ComboBox2", ItemTexts(NoYesNames));
    ComboBox3 = PickOnlyList("ComboBox3", ItemTexts(NoYesNames));
    ComboBox4 = PickOnlyList("ComboBox4", ItemTexts(EmphasisNames));
    // Only the user's picks count as changes, also a pick of the item shown.
    connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TForm1::ComboBox2Change);
    connect(ComboBox3, &QComboBox::activated, this, &TForm1::ComboBox3Change);
    connect(ComboBox4, &QComboBox::activated, this, &TForm1::ComboBox4Change);

    CoolBar1 = new TCoolBar;
    CoolBar1->setObjectName("CoolBar1");
    CoolBar1->setMinimumWidth(200);
    CoolBar1->setMaximumWidth(10000);
    // The breaks give the tools and the path a row each and put the four lists together in a
    // third, where 114 + 119 + 144 + 134 = 511 comes close to the 517 of the rows above. The order
    // of the calls also fixes the identifiers, 0 for the tools up to 5 for Emphasis, so a new band
    // belongs at the end if these are to stay.
    CoolBar1->AddBand("", ToolBar1, 100, 27, 517, true);
    CoolBar1->AddBand("Path :", Edit1, 100, 24, 517, true);
    CoolBar1->AddBand("Private :", ComboBox1, 50, 24, 114, true);
    CoolBar1->AddBand("Original :", ComboBox2, 50, 24, 119, false);
    CoolBar1->AddBand("Copyrighted :", ComboBox3, 50, 24, 144, false);
    CoolBar1->AddBand("Emphasis :", ComboBox4, 50, 24, 134, false);
    setCentralWidget(CoolBar1);
    connect(CoolBar1, &TCoolBar::Resized, this, &TForm1::CoolBar1Resize);
    // The bands were added before the signal was connected, so the height they need is applied
    // here by hand.
    CoolBar1Resize();
}

void TForm1::CreateOpenDialog() {
    // One dialog serves every open and belongs to the window, so it keeps its state between runs.
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName("OpenDialog1");
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setDefaultSuffix("mp3");
    // Qt's own dialog matches these patterns without regard to letter case, so
    // SONG.MP3 shows too; some desktops' native dialogs would hide it.
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setNameFilters({
        "Supported Files (*.mp1 *.mp2 *.mp3 *.rmp *.wav)",
        "MPEG/Audio Files(.mp1; .mp2; .mp3) (*.mp1 *.mp2 *.mp3)",
        "RIFF-WAVE Files(.wav) (*.wav)",
        "RIFF-MP3(RMP) Files(.rmp) (*.rmp)",
    });
}

// Commands

void TForm1::FileOpenExecute() {
    editor_.FileOpenExecute();
}

void TForm1::FileSaveExecute() {
    editor_.FileSaveExecute();
}

void TForm1::FileRewriteMultipleExecute() {
    MultiFileDBox->exec();
}

void TForm1::FileExitExecute() {
    // Goes through closeEvent, so leaving by the menu asks the same question and stores the same
    // settings as the window's close button.
    close();
}

void TForm1::SettingsFontExecute() {
    RunPathFieldFontDialog(*Edit1, this);
}

void TForm1::SettingsFrameExecute() {
    FrameDBox->exec();
}

void TForm1::SettingsOtherExecute() {
    OtherDBox->exec();
}

void TForm1::HelpAboutExecute() {
    AboutBox->exec();
}

// The four handlers differ only in the flag they name. That pairing must match ListOf, or a pick
// in one list would change another flag.
void TForm1::ComboBox1Change(int index) {
    editor_.FlagListChange(FlagList::Private, index);
}

void TForm1::ComboBox2Change(int index) {
    editor_.FlagListChange(FlagList::Original, index);
}

void TForm1::ComboBox3Change(int index) {
    editor_.FlagListChange(FlagList::Copyright, index);
}

void TForm1::ComboBox4Change(int index) {
    editor_.FlagListChange(FlagList::Emphasis, index);
}

// Window events

void TForm1::CoolBar1Resize() {
    // The height depends on the bar's width, since a narrower bar may wrap its bands into more
    // rows. Fixing it leaves the user only the width to change.
    setFixedHeight(MainMenu1->sizeHint().height() + CoolBar1->heightForWidth(CoolBar1->width()));
    if (const QScreen* where = screen()) {
        // What the window borders add to the width: with 16 pixels of frame on a screen 1920 wide,
        // the limit is 1904.
        const int frame = frameGeometry().width() - geometry().width();
        // The limit never falls below the minimum width, even on a very narrow screen.
        setMaximumWidth(std::max(minimumWidth(), where->availableGeometry().width() - frame));
    }
}

void TForm1::WMDropFiles(const std::vector<std::string>& paths) {
    editor_.DropFiles(paths);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A show event also comes when a hidden window is shown again; the flag keeps the start-up
    // work to the first time. It is set before FormShow, so that a nested show event could not
    // start it twice.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
    // Done on every show, because the screen and the frame may differ from what was known when the
    // window was built.
    CoolBar1Resize();
}

void TForm1::FormShow() {
    LoadSettings();
    // The rest runs once the window is on the screen, so that the dialogs an
    // open may show have a window to stand over.
    QTimer::singleShot(0, this, &TForm1::FormShowTail);
}

void TForm1::FormShowTail() {
    // Drops are taken only from here on, after the settings are loaded. SetCommandLine must have
    // been called by now, or the editor gets an empty list.
    setAcceptDrops(true);
    editor_.OpenFromCommandLine(commandLine_);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // An ignored event keeps the window open, and FormClose is then skipped, so a cancelled close
    // stores nothing.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TForm1::FormCloseQuery() {
    return editor_.FormCloseQuery();
}

void TForm1::FormClose() {
    SaveSettings();
}

void TForm1::LoadSettings() {
    LoadMainWindowSettings(*this);
}

void TForm1::SaveSettings() {
    SaveMainWindowSettings(*this);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // A drag without file paths is left unaccepted, so Qt sends no drop for it.
    if (!DroppedPaths(event->mimeData()).empty())
        AcceptAsCopy(event);
}

void TForm1::dropEvent(QDropEvent* event) {
    // The paths are read now and copied into the lambda, because the event and its data are gone
    // when the timer fires.
    const std::vector<std::string> paths = DroppedPaths(event->mimeData());
    if (paths.empty() || !AcceptAsCopy(event))
        return;
    // The drop ends first; the question and the open may show modal dialogs.
    QTimer::singleShot(0, this, [this, paths] { WMDropFiles(paths); });
}

// EditorView

QComboBox* TForm1::ListOf(FlagList list) const {
    switch (list) {
    case FlagList::Private:
        return ComboBox1;
    case FlagList::Original:
        return ComboBox2;
    case FlagList::Copyright:
        return ComboBox3;
    case FlagList::Emphasis:
        // Emphasis leaves the switch for the last return, which also gives the function a value on
        // every path.
        break;
    }
    return ComboBox4;
}

// Chooses the box by its kind, fills it and blocks until it closes. The boxes are globals that
// start out null, so they must be created before the editor can ask for one.
int TForm1::ShowDialog(const DialogShowing& showing) {
    TMessageDBox* box = nullptr;
    switch (showing.kind) {
    case MessageDialogKind::CannotOpen:
        box = CannotOpenDBox;
        break;
    case MessageDialogKind::Unsupported:
        box = UnsupportedDBox;
        break;
    case MessageDialogKind::Save:
        box = SaveDBox;
        break;
    case MessageDialogKind::RewriteFail:
        box = RewriteFailDBox;
        break;
    case MessageDialogKind::FlagChanged:
        box = FlagChangedDBox;
        break;
    case MessageDialogKind::MultiError:
        // This kind has no box in this window. Returning at once also keeps the null pointer from
        // being used below.
        return DialogResult::Cancel;
    }
    box->SetCaption(PathToText(showing.caption));
    // Sets just the lines given; the loop does not touch further lines the box may have.
    for (size_t i = 0; i < showing.lines.size(); ++i)
        box->SetLine(static_cast<int>(i), QString::fromStdString(showing.lines[i]));
    return box->exec();
}

std::optional<std::string> TForm1::RunOpenDialog(const std::string& initialFolder) {
    // An empty folder leaves the dialog where it last stood.
    if (!initialFolder.empty())
        OpenDialog1->setDirectory(PathToText(initialFolder));
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return std::nullopt;
    // The dialog is in ExistingFile mode, so the first name is the only one.
    return TextToPath(OpenDialog1->selectedFiles().constFirst());
}

void TForm1::SetPathText(const std::string& path) {
    Edit1->setText(PathToText(path));
}

void TForm1::EnableFlagLists(bool enabled) {
    for (FlagList list : AllFlagLists)
        ListOf(list)->setEnabled(enabled);
}

void TForm1::EnableSave(bool enabled) {
    // The menu item, the tool button and Ctrl+S share this action, so one call switches them
    // together.
    FileSave->setEnabled(enabled);
}

void TForm1::SelectFlag(FlagList list, int index) {
    // Setting the index in code does not emit activated, so the ComboBox handlers do not take it
    // for a user's change.
    ListOf(list)->setCurrentIndex(index);
}

void TForm1::SetListColour(FlagList list, Rgb colour) {
    // A box of its own, so that every style shows the plain colour.
    ListOf(list)->setStyleSheet(QStringLiteral("QComboBox { background-color: rgb(%1, %2, %3); "
                                               "border: 1px solid palette(dark); "
                                               "border-radius: 2px; padding: 1px 4px; }")
                                    .arg(colour.red)
                                    .arg(colour.green)
                                    .arg(colour.blue));
}

void TForm1::BringToFront() {
    activateWindow();
    raise();
    // The focus goes to the window itself, so that keys do not land in a flag list and change its
    // item.
    setFocus();
}
