// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"
#include "platform/ExecutablePath.h"
#include "tests/support/StreamBuilder.h"
#include "tests/ui/GuiSteps.h"
#include "tests/ui/ModalDriver.h"
#include "widgets/Contrast.h"
#include "widgets/ListMark.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QFileDialog>
#include <QIcon>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace velmora;
using namespace testsupport;

namespace {

// Drives a real main window with keys, mouse, wheel and drops, and checks what the user would see:
// texts, title, height and colours read from grabbed pixels. SetUp deletes the settings and builds
// a window; a test then calls ShowWith, which passes the command line, shows the window and waits
// until it is active, so that input reaches it. Tests that need another palette, font or
// environment build a new window in the fixture and point mainWindow at it. Where an action opens
// a modal dialog, a ModalDriver has to exist first, since the action does not return until the
// dialog closes.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No settings left by an earlier run: the window starts from its defaults.
        std::filesystem::remove(SettingsFilePath(ExecutablePath()));
        window = std::make_unique<MainWindow>();
        mainWindow = window.get();
    }

    void ShowWith(const std::vector<std::string>& arguments) {
        // Given before show(), because the file named here has to be open at the first showing.
        mainWindow->setCommandLine(arguments);
        mainWindow->show();
        // A failure here leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow));
        QTest::qWait(20); // the tail of the first showing runs from the loop
    }

    // The height the window should have for its present width. The tool area's share depends on
    // that width, so this has to be asked again after a change of layout.
    int ExpectedHeight() const {
        return mainWindow->menuBar()->sizeHint().height() +
               mainWindow->toolArea()->heightForWidth(mainWindow->toolArea()->width());
    }

    std::unique_ptr<MainWindow> window;
    // Does not own the window. It has to be set anew each time window is replaced, or it points to
    // a destroyed one.
    MainWindow* mainWindow = nullptr;
    TempDir dir;
    // Written through dir, so it has to stay declared after it.
    std::string song = dir.Write("song.mp3", StreamBuilder().Frames(FrameSpec{}, 3).Bytes());
};

// The colour a list shows left of its item's text.
QColor BackgroundOf(QWidget* list) {
    // The widget is drawn into an image, so other windows lying over it on the screen do not
    // matter.
    const QImage image = list->grab().toImage();
    // Three pixels in at mid height is meant to fall past the border and before the first letter;
    // a style with a wider border would give the border's colour instead.
    return image.pixelColor(3, image.height() / 2);
}

TEST_F(MainWindowTest, TheCommandLineFileIsOpenWhenTheWindowIsFirstShown) {
    ShowWith({song});
    EXPECT_EQ(mainWindow->pathField()->text().toStdString(), song);
    EXPECT_TRUE(mainWindow->saveAction()->isEnabled());
    for (QComboBox* list : {mainWindow->privateList(), mainWindow->originalList(),
                            mainWindow->copyrightList(), mainWindow->emphasisList()}) {
        EXPECT_TRUE(list->isEnabled());
        // The song is built from a default FrameSpec, for which each of the four lists shows its
        // first item.
        EXPECT_EQ(list->currentIndex(), 0);
    }
}

TEST_F(MainWindowTest, PickingInAListColoursIt) {
    ShowWith({song});
    mainWindow->privateList()->setFocus();
    // A key press goes the way of a user's pick. Setting the index from code would not send the
    // signal Qt keeps for choices made by the user.
    QTest::keyClick(mainWindow->privateList(), Qt::Key_Down);
    mainWindow->copyrightList()->setFocus();
    QTest::keyClick(mainWindow->copyrightList(), Qt::Key_Down);

    EXPECT_TRUE(mainWindow->modified());
    EXPECT_EQ(mainWindow->privateList()->currentText(), "Yes");
    EXPECT_EQ(BackgroundOf(mainWindow->privateList()), QColor(255, 0, 0));
    EXPECT_EQ(BackgroundOf(mainWindow->copyrightList()), QColor(255, 255, 0));
    // The list that was not touched stays white, which shows that a mark does not spread to its
    // neighbours.
    EXPECT_EQ(BackgroundOf(mainWindow->originalList()), QColor(255, 255, 255));
}

// How far apart two colours are, channel by channel.
int Distance(const QColor& a, const QColor& b) {
    // The sum runs from 0 for equal colours to 765 for black against white. (255, 0, 0) and (250,
    // 10, 0) are 5 + 10 = 15 apart.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// The mark belongs to the closed list only. The drop-down has to keep the application's colours,
// or the mark would cover the highlight of the current row.
TEST_F(MainWindowTest, AMarkedListsDropDownKeepsItsHighlight) {
    ShowWith({song});
    QComboBox* list = mainWindow->originalList();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down); // a yellow mark
    ASSERT_EQ(BackgroundOf(list), QColor(255, 255, 0));

    list->showPopup();
    QAbstractItemView* view = list->view();
    // The drop-down is a window of its own, so it is that window, not the main one, that has to be
    // on the screen before it is grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QPalette application = QApplication::palette();
    for (QPalette::ColorRole role :
         {QPalette::Base, QPalette::Text, QPalette::Highlight, QPalette::HighlightedText}) {
        EXPECT_EQ(view->palette().color(role), application.color(role)) << role;
    }
    const QModelIndex current = view->model()->index(list->currentIndex(), 0);
    view->setCurrentIndex(current);
    const QRect row = view->visualRect(current);
    const QImage image = view->grab().toImage();
    // Sampled near the row's right end, away from a short item's text. The limit of 20 allows a
    // style to shade the highlight a little.
    EXPECT_LT(Distance(image.pixelColor(row.right() - 4, row.center().y()),
                       application.color(QPalette::Highlight)),
              20);
    list->hidePopup();
}

TEST_F(MainWindowTest, MarksAndTheNormalLookReadUnderADarkPalette) {
    // The palette belongs to the whole application, so the old one is kept and put back at the end
    // for the tests that follow.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(55, 55, 55));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    // The window from SetUp was built under the light palette. The new one is built before the old
    // is destroyed, and mainWindow points to the old one until the next line.
    window = std::make_unique<MainWindow>();
    mainWindow = window.get();
    ShowWith({song});
    mainWindow->privateList()->setFocus();
    QTest::keyClick(mainWindow->privateList(), Qt::Key_Down); // red
    mainWindow->copyrightList()->setFocus();
    QTest::keyClick(mainWindow->copyrightList(), Qt::Key_Down); // yellow

    // The two marks keep their fixed colours in a dark palette, while an unmarked list takes the
    // palette's own base.
    const struct {
        QComboBox* list;
        QColor background;
    } cases[] = {
        {mainWindow->privateList(), QColor(255, 0, 0)},
        {mainWindow->copyrightList(), QColor(255, 255, 0)},
        {mainWindow->originalList(), dark.color(QPalette::Base)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString());
        EXPECT_EQ(BackgroundOf(c.list), c.background);
        const QColor text = c.list->palette().color(QPalette::ButtonText);
        // 4.5:1 is what WCAG asks for normal text. On red, by its formula, white reaches 1.05 /
        // 0.2626, about 4.0, and black 0.2626 / 0.05, about 5.3, so of these two only black would
        // pass.
        EXPECT_GE(ContrastRatio(text, c.background), 4.5);
    }
    QApplication::setPalette(light);
}

// Of the pixels of each tool bar icon that stand out from the bar at all, a
// good share reaches 3:1 against it: enough to make out the shape, in a
// light and in a dark palette.
TEST_F(MainWindowTest, TheToolBarIconsReadOnLightAndDarkBars) {
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
    for (const QPalette& palette : {light, dark}) {
        QApplication::setPalette(palette);
        // Built anew for each palette, so that its icons are made with that palette already in
        // force.
        window = std::make_unique<MainWindow>();
        mainWindow = window.get();
        ShowWith({song});
        for (QAction* action : {mainWindow->openAction(), mainWindow->saveAction(),
                                mainWindow->fontAction(), mainWindow->frameAction()}) {
            SCOPED_TRACE(action->objectName().toStdString() + " on " +
                         palette.color(QPalette::Window).name().toStdString());
            QWidget* button = mainWindow->toolBar()->widgetForAction(action);
            const QImage image = button->grab().toImage();
            // A pixel near the corner stands for the bar's colour, so it has to lie outside the
            // icon.
            const QColor bar = image.pixelColor(1, 1);
            QRect icon(QPoint(0, 0), mainWindow->toolBar()->iconSize());
            // The bar's icon size gives the area, and centring it in the grabbed button leaves the
            // button's margins out of the count.
            icon.moveCenter(QRect(QPoint(0, 0), image.size()).center());
            int shown = 0;
            int readable = 0;
            for (int y = icon.top(); y <= icon.bottom(); ++y) {
                for (int x = icon.left(); x <= icon.right(); ++x) {
                    const double contrast = ContrastRatio(image.pixelColor(x, y), bar);
                    // A contrast of 1.2 or less hardly differs from the bar, so such pixels, like
                    // the faint edges of a smoothed line, do not count as part of the shape.
                    shown += contrast > 1.2 ? 1 : 0;
                    readable += contrast >= 3 ? 1 : 0;
                }
            }
            // With nothing drawn both counts would be 0, and the share below would pass as 0 >= 0.
            ASSERT_GT(shown, 0);
            // At least a third has to be readable: with 120 pixels shown, 40 are enough and 39 are
            // not.
            EXPECT_GE(readable * 3, shown) << readable << " of " << shown;
        }
    }
    QApplication::setPalette(light);
}

TEST_F(MainWindowTest, TheWheelChangesOnlyAFocusedList) {
    ShowWith({song});
    QComboBox* list = mainWindow->emphasisList();
    const auto wheelDown = [list] {
        const QPointF centre = QRectF(list->rect()).center();
        // An angle of -120 is one notch of a usual wheel turned towards the user, which moves a
        // list one item down.
        QWheelEvent wheel(centre, list->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent straight to the list, so the result does not depend on where the pointer is.
        QApplication::sendEvent(list, &wheel);
    };
    mainWindow->pathField()->setFocus();
    // The window system may grant the focus later, and a wheel turned before that would test the
    // wrong state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainWindow->pathField()->hasFocus(); }));
    wheelDown();
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_FALSE(mainWindow->modified());
    // The turn must not pull the focus to the list either, or a second turn would change it.
    EXPECT_FALSE(list->hasFocus());

    list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }));
    wheelDown();
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_TRUE(mainWindow->modified());
}

// The name read out leaves off the colon of the visible text: the label "Path :" gives the control
// the name "Path".
TEST_F(MainWindowTest, ThePathFieldAndTheListsAreNamedAfterTheirTexts) {
    const struct {
        QWidget* control;
        const char* name;
    } cases[] = {
        {mainWindow->pathField(), "Path"},        {mainWindow->privateList(), "Private"},
        {mainWindow->originalList(), "Original"}, {mainWindow->copyrightList(), "Copyrighted"},
        {mainWindow->emphasisList(), "Emphasis"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
        // Labelled by its band's text, as a screen reader on Linux tells a list.
        const auto labels = accessible->relations(QAccessible::Label);
        // Exactly one label is expected, and the next line reads the first entry, which an empty
        // result would not have.
        ASSERT_EQ(labels.size(), 1) << c.name;
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), QString(c.name) + " :");
    }
}

TEST_F(MainWindowTest, TheFlagListsShowTheirWidestItemsInTheFontTheyGet) {
    // Arial (or its metric twin), then a wider font standing in for it.
    for (const char* family : {"", "DejaVu Sans"}) {
        SCOPED_TRACE(family);
        // In the first round the family is empty and no substitute is set, so Arial resolves as
        // the system would have it.
        if (*family != '\0') {
            QFont::insertSubstitution("Arial", family);
        }
        // Built after the substitution, so that its lists get their font with the substitute in
        // place.
        window = std::make_unique<MainWindow>();
        mainWindow = window.get();
        ShowWith({song});
        for (QComboBox* list : {mainWindow->privateList(), mainWindow->originalList(),
                                mainWindow->copyrightList(), mainWindow->emphasisList()}) {
            ExpectEveryItemFits(list);
        }
        // The four lists still share one row.
        ToolArea* bar = mainWindow->toolArea();
        // bandRect() takes a position, not a band's number, so the number is looked up first.
        // Equal tops mean the same row.
        EXPECT_EQ(bar->bandRect(bar->positionOfBand(5)).y(),
                  bar->bandRect(bar->positionOfBand(2)).y());
        mainWindow->close();
    }
    QFont::removeSubstitutions("Arial");
}

TEST_F(MainWindowTest, ADropOpensTheFirstFile) {
    ShowWith({});
    // Both files have the same content, so only the name tells which of them was opened.
    const std::string second = dir.Write("second.mp3", ReadFile(song));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(song)),
                  QUrl::fromLocalFile(QString::fromStdString(second))});
    // Qt hands a drop to the widget that accepted the drag's entering.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mainWindow, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mainWindow, &drop);

    // The file need not be open yet when the drop event returns, so the field is polled for up to
    // two seconds.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return !mainWindow->pathField()->text().isEmpty(); }, 2000));
    EXPECT_EQ(mainWindow->fileName(), song);
}

TEST_F(MainWindowTest, ADropIsTakenAsACopyNeverAsAMove) {
    ShowWith({});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(song))});
    // Shift asks the file manager for a move, after which it may delete the file.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(20, 20), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    // Makes sure the event really proposes a move; without that, the copy expected below would
    // prove nothing.
    ASSERT_EQ(enter.proposedAction(), Qt::MoveAction);
    QApplication::sendEvent(mainWindow, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The source acts on the action reported back, so accepting the event is not enough: the move
    // has to be turned into a copy, both here and at the drop.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(20, 20), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(mainWindow, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);

    EXPECT_TRUE(QTest::qWaitFor([this] { return !mainWindow->fileName().empty(); }, 2000));
    EXPECT_TRUE(std::filesystem::exists(song));
}

TEST_F(MainWindowTest, ShortcutsReachTheirActions) {
    ShowWith({song});
    // Some of these actions open a modal dialog, and the key press would not return until
    // something closed it.
    ModalDriver closer([](QWidget* modal) { modal->close(); });
    const struct {
        QAction* action;
        const char* keys;
    } cases[] = {
        {mainWindow->openAction(), "Ctrl+O"},     {mainWindow->saveAction(), "Ctrl+S"},
        {mainWindow->multipleAction(), "Ctrl+M"}, {mainWindow->fontAction(), "Ctrl+F"},
        {mainWindow->frameAction(), "Ctrl+R"},    {mainWindow->timeStampAction(), "Ctrl+T"},
        {mainWindow->exitAction(), "Ctrl+X"},
    };
    // Ctrl+X has to stay last, because it closes the window the other shortcuts are sent to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        QSignalSpy triggered(c.action, &QAction::triggered);
        // Under load the offscreen platform can hand the focus to a dialog
        // after it has closed, and the window then still counts as active
        // through it; ask for the focus back and wait for the widgets to see it.
        mainWindow->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == mainWindow; }));
        QTest::keySequence(mainWindow, QKeySequence(c.keys));
        // Two actions sharing the same keys would make the shortcut ambiguous, in which case Qt
        // triggers neither and the count stays 0.
        EXPECT_EQ(triggered.count(), 1);
    }
    EXPECT_FALSE(mainWindow->isVisible()); // Ctrl+X closed it
}

TEST_F(MainWindowTest, HeightFollowsTheToolAreaWhenABandGetsARowOfItsOwn) {
    ShowWith({});
    ToolArea* bar = mainWindow->toolArea();
    const int before = mainWindow->height();
    EXPECT_EQ(before, ExpectedHeight());

    // Drag the "Emphasis :" band by its grip below the last row.
    const QRect band = bar->bandRect(bar->positionOfBand(5));
    const QPoint grip(band.left() + 3, band.center().y());
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    // Ten pixels below the tool area's bottom edge is past the last row, which asks for a new row
    // rather than a place in an existing one.
    QTest::mouseMove(bar, QPoint(grip.x(), bar->height() + 10));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(grip.x(), bar->height() + 10));

    EXPECT_TRUE(bar->bandBreak(bar->positionOfBand(5)));
    // The window may take its new height only once the event loop runs, so this waits for it
    // before comparing exact values.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainWindow->height() > before; }, 2000));
    EXPECT_EQ(mainWindow->height(), ExpectedHeight());
    // The height is fixed to what the tool area needs, so the limits have to move along with it
    // when a row is added.
    EXPECT_EQ(mainWindow->minimumHeight(), mainWindow->maximumHeight());
    EXPECT_LE(mainWindow->maximumWidth(), mainWindow->screen()->availableGeometry().width());
}

TEST_F(MainWindowTest, TheOpenDialogShowsSupportedFilesWhateverTheirCaseAndOpensTheChoice) {
    const std::string music = dir.Path("music");
    std::filesystem::create_directory(music);
    // One name in capitals, one in small letters and one of a type that should not be listed.
    dir.Write("music/SONG.MP3", ReadFile(song));
    dir.Write("music/b.wav", {});
    dir.Write("music/notes.txt", {});
    // Native dialogs of some desktops match the patterns letter case and all.
    EXPECT_TRUE(mainWindow->openDialog()->testOption(QFileDialog::DontUseNativeDialog));
    ShowWith({});
    mainWindow->setInitialFolder(music);

    QStringList listed;
    QString startFolder;
    int ticks = 0;
    // Returning without closing the dialog relies on being called again, which is how the waiting
    // below works.
    ModalDriver chooser([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The folder is read in the background: wait for its files.
        const auto* view = dialog->findChild<QListView*>("listView");
        // The model holds a whole tree of folders, so rows are counted below the folder on view,
        // not at the top.
        const QModelIndex folder = view->rootIndex();
        const int rows = view->model()->rowCount(folder);
        // Bounds the wait: if the files never appear, the dialog is rejected, listed stays empty
        // and the comparison after the trigger fails.
        if (++ticks > 300) {
            dialog->reject(); // rather than wait for good
            return;
        }
        // Two supported files are expected. Should the text file slip through as a third row, it
        // ends up in listed and the comparison fails.
        if (rows < 2)
            return;
        for (int row = 0; row < rows; ++row)
            listed << view->model()->index(row, 0, folder).data().toString();
        startFolder = dialog->directory().path();
        // As typed by the user into the file name field.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("SONG.MP3");
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides its own
    });
    // Returns only after the dialog has closed, so what the driver collected is complete from here
    // on.
    mainWindow->openAction()->trigger();

    // Puts the names in a known order whatever order the dialog used. With letter case counted,
    // "SONG.MP3" would come before "b.wav".
    listed.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, (QStringList{"b.wav", "SONG.MP3"}));
    EXPECT_EQ(startFolder.toStdString(), music);
    EXPECT_EQ(mainWindow->fileName(), music + "/SONG.MP3");
    EXPECT_EQ(mainWindow->initialFolder(), music);
    EXPECT_TRUE(mainWindow->privateList()->isEnabled());
}

// With no setting yet the open dialog starts where music is kept: the
// desktop's music folder while it exists, else the home folder.
TEST_F(MainWindowTest, WithNoSettingTheOpenDialogStartsInTheMusicFolderOrHome) {
    TempDir home;
    const std::string music = home.Path("Songs");
    std::filesystem::create_directories(music);
    std::filesystem::create_directories(home.Path(".config"));
    // On Linux, Qt looks up the desktop's music folder in this file, under the folder named by
    // XDG_CONFIG_HOME.
    std::ofstream(home.Path(".config/user-dirs.dirs")) << "XDG_MUSIC_DIR=\"" << music << "\"\n";
    const QByteArray oldHome = qgetenv("HOME");
    // An unset variable and an empty one both read as empty, so whether it was set is kept
    // separately for the restoring below.
    const bool configSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(home.Root()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.Path(".config")));

    // The first round finds the music folder. It is removed at the end of that round, so the
    // second has to fall back to home.
    for (const std::string& expected : {music, home.Root()}) {
        SCOPED_TRACE(expected);
        // Removed in each round, since a folder remembered by an earlier window would take the
        // place of the default under test.
        std::filesystem::remove(SettingsFilePath(ExecutablePath()));
        window = std::make_unique<MainWindow>();
        mainWindow = window.get();
        ShowWith({});
        EXPECT_EQ(mainWindow->initialFolder(), expected);
        // Destroyed before the next round removes the settings, so nothing this window does while
        // closing can come after that. From here until it is set again, mainWindow must not be
        // used.
        window.reset();
        std::filesystem::remove(music);
    }
    qputenv("HOME", oldHome);
    if (configSet) {
        qputenv("XDG_CONFIG_HOME", oldConfig);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

TEST_F(MainWindowTest, WindowCommandsLeaveTheOpenFileAndItsChangesAlone) {
    ShowWith({song});
    mainWindow->privateList()->setFocus();
    QTest::keyClick(mainWindow->privateList(), Qt::Key_Down);
    ASSERT_TRUE(mainWindow->modified());

    int multipleRuns = 0;
    // A counter takes the command's place, so this action opens no dialog and the names collected
    // below come from the other three.
    mainWindow->setMultipleCommand([&multipleRuns] { ++multipleRuns; });
    std::vector<std::string> shown;
    ModalDriver closer([&](QWidget* modal) {
        shown.push_back(modal->objectName().toStdString());
        modal->close();
    });
    for (QAction* command : {mainWindow->multipleAction(), mainWindow->frameAction(),
                             mainWindow->timeStampAction(), mainWindow->aboutAction()})
        command->trigger();

    EXPECT_EQ(multipleRuns, 1);
    // The order is that of the triggers, as each one returns only after its dialog has closed.
    EXPECT_EQ(shown, (std::vector<std::string>{"frameScopeDialog", "timeStampDialog", "aboutBox"}));
    EXPECT_EQ(mainWindow->fileName(), song);
    EXPECT_TRUE(mainWindow->modified());
    EXPECT_EQ(mainWindow->privateList()->currentIndex(), 1);
    EXPECT_EQ(BackgroundOf(mainWindow->privateList()), QColor(255, 0, 0));
}

// The title names the open file and marks it while changes wait (Qt's [*]).
TEST_F(MainWindowTest, TheTitleNamesTheOpenFileAndMarksUnsavedChanges) {
    EXPECT_EQ(mainWindow->windowTitle(), "Velmora");
    ShowWith({song});
    // windowTitle() gives back the text as it was set, placeholder included; Qt replaces [*] only
    // in the title it displays.
    EXPECT_EQ(mainWindow->windowTitle(), "song.mp3[*] - Velmora");
    EXPECT_FALSE(mainWindow->isWindowModified());
    mainWindow->privateList()->setFocus();
    QTest::keyClick(mainWindow->privateList(), Qt::Key_Down);
    EXPECT_TRUE(mainWindow->isWindowModified());

    // Return stands for the default button, which confirms the Save question and dismisses the
    // message about the missing file.
    ModalDriver answer([](QWidget* modal) { QTest::keyClick(KeyTarget(modal), Qt::Key_Return); });
    mainWindow->saveAction()->trigger();
    EXPECT_FALSE(mainWindow->isWindowModified());
    mainWindow->openDroppedFiles({dir.Path("missing.mp3")});
    EXPECT_EQ(answer.Count(), 2) << "the Save question, then Cannot Open";
    // After the failed opening the title names no file, not even the one that was open before.
    EXPECT_EQ(mainWindow->windowTitle(), "Velmora");
}

// File > Open Recent offers the files opened, newest first, numbered, each
// as its whole path; picking one opens it.
TEST_F(MainWindowTest, OpenRecentOffersTheFilesOpenedAndOpensThePick) {
    auto* fileMenu = qobject_cast<QMenu*>(mainWindow->recentMenu()->parentWidget());
    ASSERT_NE(fileMenu, nullptr);
    ShowWith({});
    // Sent by hand so that the list of files is brought up to date without a menu popping up on
    // the screen.
    emit fileMenu->aboutToShow();
    EXPECT_FALSE(mainWindow->recentMenu()->isEnabled());

    // The ampersand is there on purpose: in a menu a single one marks the shortcut letter, so a
    // file name has to show it doubled, "R&B.mp3" as "R&&B.mp3".
    const std::string other = dir.Write("R&B.mp3", StreamBuilder().Frames(FrameSpec{}, 3).Bytes());
    mainWindow->openDroppedFiles({song});
    mainWindow->openDroppedFiles({other});
    emit fileMenu->aboutToShow();
    EXPECT_TRUE(mainWindow->recentMenu()->isEnabled());
    const QList<QAction*> offered = mainWindow->recentMenu()->actions();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0]->text().toStdString(), "&1 " + dir.Path("R&&B.mp3"));
    EXPECT_EQ(offered[1]->text().toStdString(), "&2 " + song);

    // The second entry is the older file, so opening it has to replace the one open now.
    offered[1]->trigger();
    EXPECT_EQ(mainWindow->fileName(), song);
    EXPECT_EQ(mainWindow->pathField()->text().toStdString(), song);
}

TEST(ApplicationIcon, TheWindowIconIsBuiltIn) {
    // The path beginning with a colon names a resource compiled into the program. The pixmap is
    // null if that resource is absent or Qt cannot draw SVG.
    EXPECT_FALSE(QIcon(":/icons/velmora.svg").pixmap(48).isNull());
}

} // namespace
