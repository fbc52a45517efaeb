// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MainForm.h"
#include "editor/StartUp.h"
#include "platform/ExecutablePath.h"
#include "tests/editor/ModalDriver.h"
#include "tests/support/StreamBuilder.h"

#include <QFileDialog>
#include <QIcon>
#include <QListView>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

using namespace testsupport;

namespace {

// Each test gets its own set of windows, reached through the global Form1, and a folder with a
// small MP3 file in it.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No settings left by an earlier run: the window starts from its defaults.
        std::filesystem::remove(SettingsFilePath(ExecutablePath()));
        CreateWindows();
    }
    // The windows go before the fixture's members do, so the temporary folder outlives the form
    // that has a file from it open.
    void TearDown() override { DestroyWindows(); }

    // The arguments have to be set before show(), because the file is opened as part of the first
    // showing.
    void ShowWith(const std::vector<std::string>& arguments) {
        Form1->SetCommandLine(arguments);
        Form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
        QTest::qWait(20); // the tail of the first showing runs from the loop
    }

    // Worked out anew on each call from the bar's present width and rows, so it also holds after a
    // band has moved.
    int ExpectedHeight() const {
        return Form1->MainMenu1->sizeHint().height() +
               Form1->CoolBar1->heightForWidth(Form1->CoolBar1->width());
    }

    // Has to be declared before song, whose initializer writes into this folder.
    TempDir dir;
    std::string song = dir.Write("song.mp3", StreamBuilder().Frames(FrameSpec{}, 3).Bytes());
};

// The colour a list shows left of its item's text.
QColor BackgroundOf(QWidget* list) {
    // grab() paints the widget, so the test sees the colour really drawn and not just a palette
    // entry.
    const QImage image = list->grab().toImage();
    return image.pixelColor(3, image.height() / 2);
}

TEST_F(MainWindowTest, TheCommandLineFileIsOpenWhenTheWindowIsFirstShown) {
    ShowWith({song});
    EXPECT_EQ(Form1->Edit1->text().toStdString(), song);
    EXPECT_TRUE(Form1->FileSave->isEnabled());
    for (QComboBox* list :
         {Form1->ComboBox1, Form1->ComboBox2, Form1->ComboBox3, Form1->ComboBox4}) {
        EXPECT_TRUE(list->isEnabled());
        EXPECT_EQ(list->currentIndex(), 0);
    }
}

TEST_F(MainWindowTest, PickingInAListColoursIt) {
    ShowWith({song});
    // A key press takes the user's way through the combo box. setCurrentIndex() would not emit
    // activated().
    Form1->ComboBox1->setFocus();
    QTest::keyClick(Form1->ComboBox1, Qt::Key_Down);
    Form1->ComboBox3->setFocus();
    QTest::keyClick(Form1->ComboBox3, Qt::Key_Down);

    EXPECT_TRUE(Form1->Modified());
    EXPECT_EQ(Form1->ComboBox1->currentText(), "Yes");
    // One Down moves a list from index 0 to 1. That entry is red in the first list and yellow in
    // the third, and the untouched second list stays white.
    EXPECT_EQ(BackgroundOf(Form1->ComboBox1), QColor(255, 0, 0));
    EXPECT_EQ(BackgroundOf(Form1->ComboBox3), QColor(255, 255, 0));
    EXPECT_EQ(BackgroundOf(Form1->ComboBox2), QColor(255, 255, 255));
}

TEST_F(MainWindowTest, ADropOpensTheFirstFile) {
    ShowWith({});
    // A copy with the same bytes, so both files can be opened and only their order decides.
    const std::string second = dir.Write("second.mp3", ReadFile(song));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(song)),
                  QUrl::fromLocalFile(QString::fromStdString(second))});
    // Qt hands a drop to the widget that accepted the drag's entering.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form1, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form1, &drop);

    // The file may be opened from the event loop after the drop has returned, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Form1->Edit1->text().isEmpty(); }, 2000));
    EXPECT_EQ(Form1->FileName(), song);
}

TEST_F(MainWindowTest, ADropIsTakenAsACopyNeverAsAMove) {
    ShowWith({});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(song))});
    // Shift asks the file manager for a move, after which it may delete the file.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    // With both actions offered, Shift makes Move the proposed one. The assertion below makes sure
    // of that, as the test would prove nothing if Copy were proposed anyway.
    QDragEnterEvent enter(QPoint(20, 20), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(enter.proposedAction(), Qt::MoveAction);
    QApplication::sendEvent(Form1, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Accepting is not enough: the action reported back tells the source whether it was a move, so
    // it has to be Copy for the entering and for the drop.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(20, 20), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(Form1, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);

    EXPECT_TRUE(QTest::qWaitFor([] { return !Form1->FileName().empty(); }, 2000));
    EXPECT_TRUE(std::filesystem::exists(song));
}

TEST_F(MainWindowTest, ShortcutsReachTheirActions) {
    ShowWith({song});
    // Closes whatever dialog a shortcut opens. Without it the dialog's own loop would hold up the
    // test.
    ModalDriver closer([](QWidget* modal) { modal->close(); });
    const struct {
        QAction* action;
        const char* keys;
    } cases[] = {
        {Form1->FileOpen, "Ctrl+O"},
        {Form1->FileSave, "Ctrl+S"},
        {Form1->FileRewriteMultiple, "Ctrl+M"},
        {Form1->SettingsFont, "Ctrl+F"},
        {Form1->SettingsFrame, "Ctrl+R"},
        {Form1->SettingsOther, "Ctrl+T"},
        {Form1->FileExit, "Ctrl+X"},
    };
    // Ctrl+X has to stay the last case, since it closes the window that the other shortcuts are
    // sent to.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new spy for each case starts from zero, so a count of 1 means that the shortcut fired
        // exactly once.
        QSignalSpy triggered(c.action, &QAction::triggered);
        // Under load the offscreen platform can hand the focus to a dialog
        // after it has closed, and the window then still counts as active
        // through it; ask for the focus back and wait for the widgets to see it.
        Form1->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == Form1; }));
        QTest::keySequence(Form1, QKeySequence(c.keys));
        EXPECT_EQ(triggered.count(), 1);
    }
    EXPECT_FALSE(Form1->isVisible()); // Ctrl+X closed it
}

TEST_F(MainWindowTest, HeightFollowsTheToolAreaWhenABandGetsARowOfItsOwn) {
    ShowWith({});
    TCoolBar* bar = Form1->CoolBar1;
    const int before = Form1->height();
    EXPECT_EQ(before, ExpectedHeight());

    // Drag the "Emphasis :" band by its grip below the last row.
    const QRect band = bar->BandRect(bar->PositionOfBand(5));
    const QPoint grip(band.left() + 3, band.center().y());
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    // Ten pixels under the bar's lower edge is past the last row, which asks for a new row.
    QTest::mouseMove(bar, QPoint(grip.x(), bar->height() + 10));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(grip.x(), bar->height() + 10));

    EXPECT_TRUE(bar->BandBreak(bar->PositionOfBand(5)));
    // The window's height follows after the drag, not necessarily within it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->height() > before; }, 2000));
    EXPECT_EQ(Form1->height(), ExpectedHeight());
    // Equal limits keep the user from changing the height, so they have to move along with it.
    EXPECT_EQ(Form1->minimumHeight(), Form1->maximumHeight());
    EXPECT_LE(Form1->maximumWidth(), Form1->screen()->availableGeometry().width());
}

TEST_F(MainWindowTest, TheOpenDialogShowsSupportedFilesWhateverTheirCaseAndOpensTheChoice) {
    const std::string music = dir.Path("music");
    std::filesystem::create_directory(music);
    dir.Write("music/SONG.MP3", ReadFile(song));
    dir.Write("music/b.wav", {});
    dir.Write("music/notes.txt", {});
    // Native dialogs of some desktops match the patterns letter case and all.
    EXPECT_TRUE(Form1->OpenDialog1->testOption(QFileDialog::DontUseNativeDialog));
    ShowWith({});
    Form1->SetInitialFolder(music);

    QStringList listed;
    QString startFolder;
    // The callback runs again and again while the dialog is open. Counting the runs lets it give
    // up after 300.
    int ticks = 0;
    ModalDriver chooser([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The folder is read in the background: wait for its files.
        const auto* view = dialog->findChild<QListView*>("listView");
        const QModelIndex folder = view->rootIndex();
        const int rows = view->model()->rowCount(folder);
        if (++ticks > 300) {
            dialog->reject(); // rather than wait for good
            return;
        }
        // Two supported files are expected. With fewer rows the folder is still being read, and
        // the next tick looks again.
        if (rows < 2)
            return;
        for (int row = 0; row < rows; ++row)
            listed << view->model()->index(row, 0, folder).data().toString();
        startFolder = dialog->directory().path();
        // As typed by the user into the file name field.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText("SONG.MP3");
        // accept() is virtual, so the call through QDialog still runs QFileDialog's version, which
        // takes up the typed name.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides its own
    });
    // Returns once the dialog is over, so listed and startFolder are filled in by the checks
    // below.
    Form1->FileOpen->trigger();

    // Sorting without regard to case puts "b.wav" first; by character code the capital S would
    // come before it.
    listed.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, (QStringList{"b.wav", "SONG.MP3"}));
    EXPECT_EQ(startFolder.toStdString(), music);
    EXPECT_EQ(Form1->FileName(), music + "/SONG.MP3");
    EXPECT_EQ(Form1->InitialFolder(), music);
    EXPECT_TRUE(Form1->ComboBox1->isEnabled());
}

TEST_F(MainWindowTest, WindowCommandsLeaveTheOpenFileAndItsChangesAlone) {
    ShowWith({song});
    // Makes an unsaved change first, so that there is something for the commands to lose.
    Form1->ComboBox1->setFocus();
    QTest::keyClick(Form1->ComboBox1, Qt::Key_Down);
    ASSERT_TRUE(Form1->Modified());

    std::vector<std::string> shown;
    ModalDriver closer([&](QWidget* modal) {
        shown.push_back(modal->objectName().toStdString());
        modal->close();
    });
    for (QAction* command :
         {Form1->FileRewriteMultiple, Form1->SettingsFrame, Form1->SettingsOther, Form1->HelpAbout})
        command->trigger();

    // The names have to match in number and order, so an extra question, such as one about saving,
    // would show up here.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"MultiFileDBox", "FrameDBox", "OtherDBox", "AboutBox"}));
    EXPECT_EQ(Form1->FileName(), song);
    EXPECT_TRUE(Form1->Modified());
    EXPECT_EQ(Form1->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(BackgroundOf(Form1->ComboBox1), QColor(255, 0, 0));
}

TEST(ApplicationIcon, TheWindowIconIsBuiltIn) {
    // Asking for a pixmap makes Qt load and draw the icon; a missing resource gives a null one.
    EXPECT_FALSE(QIcon(":/icons/velmora.svg").pixmap(48).isNull());
}

} // namespace
