// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "dialogs/MessageDialog.h"
#include "platform/PathNames.h"
#include "settings/MainWindowSettings.h"
#include "settings/SettingsFile.h"
#include "widgets/DefaultOpenFolder.h"
#include "widgets/FileDialogEnd.h"
#include "widgets/FileDrops.h"
#include "widgets/FlagItems.h"
#include "widgets/FocusedWheel.h"
#include "widgets/ListMark.h"
#include "widgets/PaletteIcon.h"
#include "widgets/PathFieldFont.h"
#include "widgets/PathText.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolTip>

// Resources compiled into a static library are registered by hand, once.
static void InitMainWindowResources() {
    // The initializer of a static local runs on the first call only, so a second window registers
    // nothing again. The function stands outside the namespace because Q_INIT_RESOURCE declares an
    // external function, which would not be found from inside one.
    static const bool kRegistered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)kRegistered;
}

namespace velmora {

namespace {

constexpr const char* kTitle = "Velmora";

// The list starts disabled and with no item chosen, the state of a window with no file open.
// EnableFlagLists and SelectFlag change that later.
QComboBox* PickOnlyList(const char* name, const QStringList& items) {
    auto* list = new QComboBox;
    list->setObjectName(name);
    list->setEditable(false);
    list->addItems(items);
    list->setCurrentIndex(-1);
    list->setEnabled(false);
    TakeWheelOnlyWhenFocused(*list);
    UnmarkList(*list);
    return list;
}

} // namespace

// The actions come first, because the menu and the tool bar are filled with them, and the menu
// comes before the tool area, whose last step counts the filled menu bar into the window's height.
// The two settings dialogs are given fields of editor_ itself, so they work on the values that
// loadSettings stores there later.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    InitMainWindowResources();
    setObjectName("mainWindow");
    setWindowTitle(kTitle);
    QFont font("Arial");
    font.setPixelSize(13);
    setFont(font);

    createActions();
    createMenu();
    createToolArea();
    createOpenDialog();
    frameScopeDialog_ = new FrameScopeDialog(editor_.firstFrameOnly, this);
    timeStampDialog_ = new TimeStampDialog(editor_.keepTimeStamps, this);
    aboutBox_ = new AboutBox(this);
    // Only the width is chosen here; createToolArea has already fixed the height.
    resize(587, height());
}

void MainWindow::createActions() {
    // One row describes one action. The reference member ties the row to the MainWindow field that
    // the loop below fills, so a new action needs both a field in the class and a row here, or its
    // pointer stays unset.
    struct Design {
        QAction*& action;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        const char* hint;
        const char* icon;
        void (MainWindow::*slot)();
    };
    const Design designs[] = {
        {openAction_, "openAction", "&Open", QKeySequence("Ctrl+O"), "Opens a MPEG/Audio File",
         ":/icons/open.svg", &MainWindow::onOpenTriggered},
        {saveAction_, "saveAction", "&Save", QKeySequence("Ctrl+S"),
         "Rewrites MPEG/Audio Header(s)", ":/icons/save.svg", &MainWindow::onSaveTriggered},
        {multipleAction_, "multipleAction", "&Multiple", QKeySequence("Ctrl+M"), "", nullptr,
         &MainWindow::onMultipleTriggered},
        {exitAction_, "exitAction", "E&xit", QKeySequence("Ctrl+X"), "", nullptr,
         &MainWindow::onExitTriggered},
        {fontAction_, "fontAction", "&Font", QKeySequence("Ctrl+F"), "FilePath Field Font",
         ":/icons/font.svg", &MainWindow::onFontTriggered},
        {frameAction_, "frameAction", "F&rame", QKeySequence("Ctrl+R"), "Frame Setting",
         ":/icons/frame.svg", &MainWindow::onFrameTriggered},
        {timeStampAction_, "timeStampAction", "O&ther", QKeySequence("Ctrl+T"), "", nullptr,
         &MainWindow::onTimeStampTriggered},
        {aboutAction_, "aboutAction", "About", QKeySequence(), "", nullptr,
         &MainWindow::onAboutTriggered},
    };
    for (const Design& design : designs) {
        design.action = new QAction(design.caption, this);
        design.action->setObjectName(design.name);
        design.action->setShortcut(design.shortcut);
        design.action->setToolTip(design.hint);
        // Only actions with a resource enter iconActions_, the list that updateIcons walks now and
        // again at each palette change.
        if (design.icon != nullptr) {
            iconActions_.emplace_back(design.action, design.icon);
        }
        // Menu items show no images.
        design.action->setIconVisibleInMenu(false);
        connect(design.action, &QAction::triggered, this, design.slot);
    }
    updateIcons();
    // The Save menu item and tool button start disabled, until a file is open.
    saveAction_->setEnabled(false);
}

// The files opened last, newest first, numbered for the keyboard.
void MainWindow::fillRecentMenu() {
    // clear() also deletes the actions the menu owns, so entries of an earlier filling do not pile
    // up.
    recentMenu_->clear();
    const std::vector<std::string>& paths = editor_.recentFiles.Paths();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        QString text = PathToText(paths[i]);
        // A single ampersand would be taken as the mark of a keyboard letter: R&B.mp3 is written
        // R&&B.mp3 so that it shows as R&B.mp3.
        text.replace('&', "&&");
        // Only the first nine entries get a digit key: index 0 becomes &1 and index 8 becomes &9,
        // while the tenth and later show the bare path.
        const QString prefix = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QString();
        // The lambda outlives this call, so it keeps its own copy of the path and does not depend
        // on the list staying as it is.
        const std::string path = paths[i];
        recentMenu_->addAction(prefix + text, this, [this, path] { editor_.OpenRecentFile(path); });
    }
    recentMenu_->setEnabled(!paths.empty());
}

void MainWindow::updateIcons() {
    // The resource is kept beside the action so that the icon can be made again from it whenever
    // the palette changes.
    for (const auto& [action, resource] : iconActions_) {
        action->setIcon(PaletteIcon(resource, palette()));
    }
}

void MainWindow::createMenu() {
    QMenuBar* menu = menuBar();
    menu->setObjectName("mainMenu");
    QMenu* file = menu->addMenu("&File");
    file->addAction(openAction_);
    recentMenu_ = file->addMenu("Open &Recent");
    recentMenu_->setObjectName("recentMenu");
    file->addActions({saveAction_, multipleAction_, exitAction_});
    connect(file, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    // Filled here as well, so that the submenu's enabled state is right before the File menu opens
    // for the first time.
    fillRecentMenu();
    QMenu* settings = menu->addMenu("S&ettings");
    settings->addActions({fontAction_, frameAction_, timeStampAction_});
    QMenu* help = menu->addMenu("&Help");
    help->addAction(aboutAction_);
}

void MainWindow::createToolArea() {
    toolBar_ = new QToolBar;
    toolBar_->setObjectName("toolBar");
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar_->setStyleSheet("QToolBar { border: none; }");
    toolBar_->addAction(openAction_);
    toolBar_->addAction(saveAction_);
    auto* gap = new QWidget;
    gap->setFixedWidth(8);
    toolBar_->addWidget(gap);
    toolBar_->addAction(fontAction_);
    toolBar_->addAction(frameAction_);

    pathField_ = new QLineEdit;
    pathField_->setObjectName("pathField");
    pathField_->setReadOnly(true);
    // With drops refused here, a file dragged over the field goes to the window's own drag and
    // drop handlers.
    pathField_->setAcceptDrops(false);

    privateList_ = PickOnlyList("privateList", FlagItems(kNoYesNames));
    originalList_ = PickOnlyList("originalList", FlagItems(kNoYesNames));
    copyrightList_ = PickOnlyList("copyrightList", FlagItems(kNoYesNames));
    emphasisList_ = PickOnlyList("emphasisList", FlagItems(kEmphasisNames));
    // Only the user's picks count as changes, also a pick of the item shown.
    for (FlagList list : kAllFlagLists) {
        // Unlike currentIndexChanged, activated stays silent when SelectFlag sets the index, so
        // what the editor shows does not come back to it as a pick.
        connect(listOf(list), &QComboBox::activated, this,
                [this, list](int index) { editor_.FlagPicked(list, index); });
    }

    toolArea_ = new ToolArea;
    toolArea_->setObjectName("toolArea");
    toolArea_->setMinimumWidth(200);
    toolArea_->setMaximumWidth(BandLayout::kMaxWidth);
    toolArea_->addBand("", toolBar_, 100, 27, 517, true);
    toolArea_->addBand("Path :", pathField_, 100, 24, 517, true);
    toolArea_->addBand("Private :", privateList_, 50, 24, 114, true);
    toolArea_->addBand("Original :", originalList_, 50, 24, 119, false);
    toolArea_->addBand("Copyrighted :", copyrightList_, 50, 24, 144, false);
    toolArea_->addBand("Emphasis :", emphasisList_, 50, 24, 134, false);
    setCentralWidget(toolArea_);
    connect(toolArea_, &ToolArea::heightChanged, this, &MainWindow::fitHeightToToolArea);
    // The signal was connected after the bands were added, so the height they need now is applied
    // by a direct call.
    fitHeightToToolArea();
}

// The dialog is built once and run again by RunOpenDialog for each open, so a state such as the
// chosen name filter carries over to the next run.
void MainWindow::createOpenDialog() {
    openDialog_ = new QFileDialog(this);
    openDialog_->setObjectName("openDialog");
    openDialog_->setFileMode(QFileDialog::ExistingFile);
    openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    openDialog_->setDefaultSuffix("mp3");
    // Qt's own dialog matches these patterns without regard to letter case, so
    // SONG.MP3 shows too; some desktops' native dialogs would hide it.
    openDialog_->setOption(QFileDialog::DontUseNativeDialog);
    openDialog_->setNameFilters({
        "Supported Files (*.mp1 *.mp2 *.mp3 *.rmp *.wav)",
        "MPEG/Audio Files(.mp1; .mp2; .mp3) (*.mp1 *.mp2 *.mp3)",
        "RIFF-WAVE Files(.wav) (*.wav)",
        "RIFF-MP3(RMP) Files(.rmp) (*.rmp)",
    });
}

// Font and colour are copied at each call. A caller that keeps the result does not see a font
// chosen later and has to ask again.
TextLook MainWindow::pathFieldLook() const {
    return {pathField_->font(), pathField_->palette().color(QPalette::Text)};
}

// Commands

void MainWindow::onOpenTriggered() {
    editor_.OpenChosenFile();
}

void MainWindow::onSaveTriggered() {
    editor_.SaveWithQuestion();
}

void MainWindow::onMultipleTriggered() {
    // Calling an empty std::function throws, so until setMultipleCommand has given one the menu
    // item does nothing.
    if (multipleCommand_) {
        multipleCommand_();
    }
}

void MainWindow::onExitTriggered() {
    // This goes through closeEvent, so Exit asks and saves just as the close box does.
    close();
}

void MainWindow::onFontTriggered() {
    RunPathFieldFontDialog(*pathField_, this);
}

void MainWindow::onFrameTriggered() {
    frameScopeDialog_->exec();
}

void MainWindow::onTimeStampTriggered() {
    timeStampDialog_->exec();
}

void MainWindow::onAboutTriggered() {
    aboutBox_->exec();
}

void MainWindow::openDroppedFiles(const std::vector<std::string>& paths) {
    editor_.DropFiles(paths);
}

// Window events

void MainWindow::fitHeightToToolArea() {
    // The tool area's height depends on its width, because bands that do not fit wrap to another
    // row. The sum therefore holds only for the present width and has to be worked out again when
    // heightChanged reports a new one.
    setFixedHeight(menuBar()->sizeHint().height() + toolArea_->heightForWidth(toolArea_->width()));
    if (const QScreen* where = screen()) {
        // The frame geometry includes the window's borders and the geometry does not. With 1920
        // pixels available and borders of 2 pixels in all, the width is limited to 1918; std::max
        // keeps the limit from falling below the minimum width.
        const int frame = frameGeometry().width() - geometry().width();
        setMaximumWidth(std::max(minimumWidth(), where->availableGeometry().width() - frame));
    }
}

void MainWindow::setVisible(bool visible) {
    // Only the first showing loads the settings. A window hidden and shown again keeps what the
    // user has changed since, which a second load would overwrite from the file.
    if (visible && !shown_) {
        shown_ = true;
        loadSettings();
        // The rest runs once the window is on the screen, so that the dialogs
        // an open may show have a window to stand over.
        QTimer::singleShot(0, this, &MainWindow::openFromCommandLine);
    }
    QMainWindow::setVisible(visible);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        updateIcons();
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Before the window is shown its borders may still count as zero, so the width limit is worked
    // out again here.
    fitHeightToToolArea();
}

void MainWindow::openFromCommandLine() {
    // Drops are refused until this point, so none can reach the editor before loadSettings has
    // run.
    setAcceptDrops(true);
    editor_.OpenFromCommandLine(commandLine_);
}

void MainWindow::closeForSignal() {
    // Set before close(), because closeEvent reads it to skip the question.
    closingForSignal_ = true;
    // A close already under way waits for its question, which the program's
    // end answers with Cancel: the settings are saved here instead.
    if (!close()) {
        saveSettings();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The flag is tested first, so MayClose is not even called when a signal ends the program.
    if (!closingForSignal_ && !editor_.MayClose()) {
        event->ignore();
        return;
    }
    // The settings are saved only once the close is certain; a refused close has returned above
    // and writes nothing.
    saveSettings();
    event->accept();
}

// The settings file is worked out anew for every pass; a pass that fails
// ends silently and the window goes on.
void MainWindow::loadSettings() {
    const SettingsFile file = OpenSettingsFile();
    const MainWindowSettings settings =
        LoadMainWindowSettings(file.store, DefaultOpenFolder(), pathField_->logicalDpiY());
    SetPlace(*this, settings.place);
    // The fields are assigned one by one in the existing editor_, because the settings dialogs
    // were given these same fields when they were built.
    editor_.firstFrameOnly = settings.firstFrameOnly;
    editor_.keepTimeStamps = settings.keepTimeStamps;
    editor_.initialFolder = settings.initialFolder;
    editor_.recentFiles.Assign(settings.recentFiles);
    // createMenu filled the submenu before these paths were loaded, so it is filled again to show
    // them and to be enabled if there are some.
    fillRecentMenu();
    toolArea_->setBands(settings.bands);
    ApplyPathFieldFont(*pathField_, settings.font);
    // Wide enough that no row of bands wraps: in a font wider than the
    // intended one the flag lists need more than the stored width.
    resize(std::max(width(), toolArea_->unwrappedWidth()), height());
}

void MainWindow::saveSettings() {
    SettingsFile file = OpenSettingsFile();
    // This is the counterpart of loadSettings: a setting added to one must be added to the other
    // too, or the user's choice does not last until the next start.
    MainWindowSettings settings;
    settings.place = PlaceOf(*this);
    settings.firstFrameOnly = editor_.firstFrameOnly;
    settings.keepTimeStamps = editor_.keepTimeStamps;
    settings.initialFolder = editor_.initialFolder;
    settings.recentFiles = editor_.recentFiles.Paths();
    settings.bands = toolArea_->bands();
    settings.font = PathFieldFontOf(*pathField_);
    SaveMainWindowSettings(file.store, settings, pathField_->logicalDpiY());
    WriteSettingsFile(file);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // A drag whose enter event is not accepted sends no drop afterwards, so drags without file
    // paths end here.
    if (!DroppedPaths(event->mimeData()).empty()) {
        AcceptAsCopy(event);
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    // The mime data belongs to the drop and must not be used after this handler returns, so the
    // paths are taken out now and copied into the delayed call.
    const std::vector<std::string> paths = DroppedPaths(event->mimeData());
    if (paths.empty() || !AcceptAsCopy(event)) {
        return;
    }
    // The drop ends first; the question and the open may show modal dialogs.
    QTimer::singleShot(0, this, [this, paths] { openDroppedFiles(paths); });
}

// EditorView

QComboBox* MainWindow::listOf(FlagList list) const {
    // There is no default case, so a compiler can warn when a flag is added without its list.
    // Emphasis leaves the switch for the return below it, which also gives the function a result
    // on every path.
    switch (list) {
    case FlagList::Private:
        return privateList_;
    case FlagList::Original:
        return originalList_;
    case FlagList::Copyright:
        return copyrightList_;
    case FlagList::Emphasis:
        break;
    }
    return emphasisList_;
}

int MainWindow::ShowDialog(const DialogShowing& showing) {
    // The dialog lives for this one showing. exec blocks, so the editor's flow waits here until a
    // result is known.
    MessageDialog dialog(showing.kind, this);
    return dialog.exec(showing);
}

std::optional<std::string> MainWindow::RunOpenDialog(const std::string& initialFolder) {
    // An empty folder leaves the dialog in the folder where it last stood.
    if (!initialFolder.empty()) {
        openDialog_->setDirectory(PathToText(initialFolder));
    }
    const int result = openDialog_->exec();
    // Done before the result is looked at, so that it also happens after a cancel.
    GiveKeyboardBackAfterFileDialog(*this);
    // An empty optional tells the caller that nothing was chosen, whether the dialog was cancelled
    // or gave no file.
    if (result != QDialog::Accepted || openDialog_->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return TextToPath(openDialog_->selectedFiles().constFirst());
}

// The title names the open file, with Qt's mark of changes not yet saved.
void MainWindow::SetPathText(const std::string& path) {
    pathField_->setText(PathToText(path));
    // Qt shows [*] as a star while the window is modified and as nothing otherwise: song.mp3 with
    // changes reads "song.mp3* - Velmora". The bare title has no such place, so it cannot show the
    // mark.
    setWindowTitle(path.empty() ? QString(kTitle)
                                : PathToText(NameOfFile(path)) + "[*] - " + kTitle);
}

void MainWindow::SetModified(bool modified) {
    setWindowModified(modified);
}

// The window's height leaves no room for a status line: the note stays as
// the path field's tool tip, and pops up there once when it is new.
void MainWindow::SetNote(const std::string& text) {
    const QString note = QString::fromLocal8Bit(text);
    pathField_->setToolTip(note);
    // Screen readers can read the note here, while the tool tip needs the mouse over the field.
    pathField_->setAccessibleDescription(note);
    // An empty note only clears the stored texts; there is nothing to pop up. Otherwise the tip
    // appears at the field's lower left corner, converted to screen coordinates.
    if (!note.isEmpty()) {
        QToolTip::showText(pathField_->mapToGlobal(QPoint(0, pathField_->height())), note,
                           pathField_);
    }
}

void MainWindow::EnableFlagLists(bool enabled) {
    for (FlagList list : kAllFlagLists) {
        listOf(list)->setEnabled(enabled);
    }
}

void MainWindow::EnableSave(bool enabled) {
    // The menu item and the tool button share this action, so both change together, and Ctrl+S
    // does nothing while it is disabled.
    saveAction_->setEnabled(enabled);
}

void MainWindow::SelectFlag(FlagList list, int index) {
    // An index of -1 leaves the list blank, as it was built.
    listOf(list)->setCurrentIndex(index);
}

// The one place where a list shows whether its flag has a pending change.
void MainWindow::SetListColour(FlagList list, Rgb colour) {
    // The normal colour is a sign to take the mark off, not a colour to paint the list with.
    if (colour == SingleFileEditor::kNormalColour) {
        UnmarkList(*listOf(list));
    } else {
        MarkList(*listOf(list), QColor(colour.red, colour.green, colour.blue));
    }
}

void MainWindow::BringToFront() {
    // Activating asks for the keyboard and raising changes the stacking order; neither does the
    // other's work. The focus then goes to the window itself instead of one of its fields.
    activateWindow();
    raise();
    setFocus();
}

} // namespace velmora
