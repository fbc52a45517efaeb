// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramWindows.h"
#include "platform/ExecutablePath.h"
#include "tests/support/StreamBuilder.h"
#include "widgets/FontColourDialog.h"

#include "tests/ui/GuiSteps.h"

#include <QApplication>
#include <QFontDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace velmora;

namespace {

// The program's windows while a test runs them.
std::unique_ptr<ProgramWindows> windows;

// Runs the program's windows against a settings file in a temporary folder and checks what is
// stored and what comes back. SetExecutablePathForTests comes before the windows are built,
// because velmora.ini is looked for beside that path; each test puts the old path back at its end.
// The helpers reach through the shared windows pointer, so they may be called only while it holds
// a program. Closing a window stores its group, and the tests then read the file directly or start
// a second run from it.
MainWindow* Main() {
    return &windows->mainWindow();
}

BatchWindow* Batch() {
    return &windows->batchWindow();
}

// Searches the main window's children by type, so it gives null when no such dialog exists there.
FrameScopeDialog* FrameDialog() {
    return Main()->findChild<FrameScopeDialog*>();
}

BatchSettingsDialog* BatchDialog() {
    return Batch()->findChild<BatchSettingsDialog*>();
}

// Lists band ids by their place on screen: {0, 1, 5, 2, 3, 4} means band 5 stands third.
std::vector<int> BandOrder() {
    std::vector<int> order;
    for (int position = 0; position < Main()->toolArea()->bandCount(); ++position)
        order.push_back(Main()->toolArea()->bandIdAt(position));
    return order;
}

// Goes by place too, so the widths of two runs match only if the bands also stand in the same
// order.
std::vector<int> BandWidths() {
    std::vector<int> widths;
    for (int position = 0; position < Main()->toolArea()->bandCount(); ++position)
        widths.push_back(Main()->toolArea()->bandWidth(position));
    return widths;
}

// One run of the program with its settings file beside it: all windows
// built, the main window shown, the steps, the main window closed.
void RunProgramWith(const std::function<void()>& steps) {
    // Built anew for each run, so a second run can know the first one's choices only from the
    // file.
    windows = std::make_unique<ProgramWindows>();
    Main()->show();
    QApplication::processEvents();
    steps();
    // Closing must come before the reset, since it is the close that stores the main window's
    // settings.
    Main()->close();
    windows.reset();
}

TEST(ProgramSettings, SettingsChangedInOneRunComeBackAtTheNextStart) {
    testsupport::TempDir folder;
    const std::string programPath = ExecutablePath();
    SetExecutablePathForTests(folder.Path("velmora"));

    const std::string song = folder.Write(
        "song.mp3", testsupport::StreamBuilder().Frames(testsupport::FrameSpec{}, 3).Bytes());
    std::vector<int> widths;
    RunProgramWith([&widths, &song] {
        Main()->openDroppedFiles({song});
        EXPECT_TRUE(Main()->firstFrameOnly());
        EXPECT_EQ(BandOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        // The steps run while the dialog is open, and pressing OK makes the call give 1.
        EXPECT_EQ(ExecWith(*FrameDialog(),
                           [] {
                               ClickIndicator(FrameDialog()->allFramesButton());
                               QTest::mouseClick(FrameDialog()->okButton(), Qt::LeftButton);
                           }),
                  1);
        // The "Emphasis :" band moved to the front of its row, taking its start.
        Main()->toolArea()->moveBand(5, 2);
        // The break marks the start of a row. Band 5 now stands at place 2 and takes it, while the
        // band pushed on to place 3 gives it up.
        Main()->toolArea()->setBandBreak(2, true);
        Main()->toolArea()->setBandBreak(3, false);
        // Read after the move and the breaks, so these are the widths of the layout that gets
        // stored.
        widths = BandWidths();

        // The multiple-file window keeps its own group, saved when it closes.
        EXPECT_TRUE(Batch()->settings().subFolders);
        // The settings dialog opens inside the batch window's own loop, so the inner call must end
        // before the window is closed.
        ExecWith(*Batch(), [] {
            EXPECT_EQ(ExecWith(*BatchDialog(),
                               [] {
                                   ClickIndicator(BatchDialog()->subFoldersBox());
                                   QTest::mouseClick(BatchDialog()->okButton(), Qt::LeftButton);
                               }),
                      1);
            Batch()->close();
        });
    });
    // Without the file the second run would show only defaults, so the test stops here.
    ASSERT_TRUE(std::filesystem::exists(folder.Path("velmora.ini")));

    RunProgramWith([&widths, &song] {
        const QList<QAction*> recent = Main()->recentMenu()->actions();
        // A failure here leaves only this lambda; RunProgramWith still closes and frees the
        // windows.
        ASSERT_EQ(recent.size(), 1);
        // The "&" makes the digit the entry's access key, and the path follows in full.
        EXPECT_EQ(recent[0]->text().toStdString(), "&1 " + song);
        EXPECT_FALSE(Main()->firstFrameOnly());
        EXPECT_EQ(BandOrder(), (std::vector<int>{0, 1, 5, 2, 3, 4}));
        EXPECT_EQ(BandWidths(), widths);
        EXPECT_FALSE(Batch()->settings().subFolders);
        // Never touched in the first run, so it must keep its value while subFolders beside it
        // changes.
        EXPECT_TRUE(Batch()->settings().checkItems);
        EXPECT_TRUE(Main()->toolArea()->bandBreak(2));
        EXPECT_FALSE(Main()->toolArea()->bandBreak(3));
        // The steps only look and press no button, so the result is -1 instead of the 1 that OK
        // gives.
        EXPECT_EQ(ExecWith(*FrameDialog(),
                           [] { EXPECT_TRUE(FrameDialog()->allFramesButton()->isChecked()); }),
                  -1);
    });
    SetExecutablePathForTests(programPath);
}

TEST(ProgramSettings, EveryCloseOfTheMultipleFileWindowStoresItsGroupAndOnlyThat) {
    testsupport::TempDir folder;
    const std::string programPath = ExecutablePath();
    SetExecutablePathForTests(folder.Path("velmora"));
    IniFile store(folder.Path("velmora.ini"));
    windows = std::make_unique<ProgramWindows>();

    Batch()->settings().noErrorPrompt = true;
    ExecWith(*Batch(), [] { Batch()->close(); });
    EXPECT_FALSE(Batch()->isVisible());
    // Here and below the fallback differs from the expected value, so a key missing from the file
    // fails the check.
    EXPECT_TRUE(store.ReadBool("Multi", "NoErrorDbox", false));
    EXPECT_EQ(store.ReadInteger("Multi", "EmphasisIndex", -1), 0);
    // The main window hasn't been closed, so its group must still be missing and the fallback
    // comes back.
    EXPECT_EQ(store.ReadString("Form", "Top", "none"), "none");

    // The close box, with nothing changed but one index: the second close wins.
    Batch()->settings().noErrorPrompt = false;
    Batch()->settings().choices.emphasisIndex = 3;
    ExecWith(*Batch(), [] { Batch()->close(); });
    EXPECT_FALSE(Batch()->isVisible());
    EXPECT_FALSE(store.ReadBool("Multi", "NoErrorDbox", true));
    EXPECT_EQ(store.ReadInteger("Multi", "EmphasisIndex", -1), 3);

    windows.reset();
    SetExecutablePathForTests(programPath);
}

// The outer frames, title bars and borders included, fit the available area,
// and the fitted sizes are what is stored back.
TEST(ProgramSettings, HandEditedPlacesAreFittedToTheScreenFramesAndAll) {
    testsupport::TempDir folder;
    const std::string programPath = ExecutablePath();
    SetExecutablePathForTests(folder.Path("velmora"));
    // Each group has places and sizes far outside any usual screen, so both position and size must
    // be corrected.
    const std::string text = "[Form]\nTop=-3000\nLeft=90000\nWidth=50000\n"
                             "[Multi]\nTop=200\nLeft=-9999\nWidth=99999\nHeight=99999\n";
    folder.Write("velmora.ini", testsupport::ByteVector(text.begin(), text.end()));
    QRect area;
    QSize mainFrame;
    QSize batchFrame;
    RunProgramWith([&] {
        area = Main()->screen()->availableGeometry();
        // The window system may add the frame some time after show(), so the geometry is polled
        // instead of read once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(Main()->frameGeometry()); }))
            << Main()->frameGeometry().x() << " " << Main()->frameGeometry().width();
        // A window cut down to the full width can start only at the left edge, so Left=90000 ends
        // at area.left().
        EXPECT_EQ(Main()->frameGeometry().topLeft(), area.topLeft());
        // The difference is what the title bar and borders take up; it is needed below for the
        // stored sizes.
        mainFrame = Main()->frameGeometry().size() - Main()->size();
        ExecWith(*Batch(), [&] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return Batch()->frameGeometry() == area; }))
                << Batch()->frameGeometry().width() << "x" << Batch()->frameGeometry().height();
            batchFrame = Batch()->frameGeometry().size() - Batch()->size();
            Batch()->close();
        });
    });

    // With no frame the subtractions below would take nothing off and prove nothing about frames.
    ASSERT_GT(batchFrame.width(), 0) << "the platform draws no frame";
    IniFile store(folder.Path("velmora.ini"));
    EXPECT_EQ(store.ReadInteger("Form", "Top", 0), area.top());
    EXPECT_EQ(store.ReadInteger("Form", "Left", -1), area.left());
    // The stored size leaves the frame out: an area 1920 wide and borders of 2 in all give 1918.
    EXPECT_EQ(store.ReadInteger("Form", "Width", 0), area.width() - mainFrame.width());
    EXPECT_EQ(store.ReadInteger("Multi", "Width", 0), area.width() - batchFrame.width());
    EXPECT_EQ(store.ReadInteger("Multi", "Height", 0), area.height() - batchFrame.height());
    SetExecutablePathForTests(programPath);
}

TEST(ProgramSettings, TheFontCommandsChoiceIsStoredWhenTheMainWindowCloses) {
    testsupport::TempDir folder;
    const std::string programPath = ExecutablePath();
    SetExecutablePathForTests(folder.Path("velmora"));

    // Must be called before the action is triggered. The zero timer fires inside the dialog's
    // event loop, while trigger() is still waiting for an answer.
    auto answerFontDialog = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<FontColourDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QFont chosen("DejaVu Sans");
            // The cancelled choice has a size of its own, so 20 turning up anywhere would show
            // that it was not dropped.
            chosen.setPointSize(ok ? 12 : 20);
            chosen.setBold(true);
            dialog->fontChooser()->setCurrentFont(chosen);
            ok ? dialog->accept() : dialog->reject();
        });
    };
    QString family;
    RunProgramWith([&] {
        EXPECT_EQ(Main()->pathField()->font().pixelSize(), 13);
        answerFontDialog(false);
        Main()->fontAction()->trigger();
        EXPECT_EQ(Main()->pathField()->font().pixelSize(), 13);
        EXPECT_FALSE(Main()->pathField()->font().bold());
        answerFontDialog(true);
        Main()->fontAction()->trigger();
        // Taken from the field itself, so the stored name is compared with what the field really
        // uses.
        family = Main()->pathField()->font().family();
        EXPECT_TRUE(Main()->pathField()->font().bold());
    });

    IniFile store(folder.Path("velmora.ini"));
    EXPECT_EQ(store.ReadString("Font", "Name", ""), family.toStdString());
    EXPECT_EQ(store.ReadInteger("Font", "Size", 0), 12);
    EXPECT_TRUE(store.ReadBool("Font\\Style", "IsBold", false));
    RunProgramWith([&] {
        EXPECT_EQ(Main()->pathField()->font().family(), family);
        EXPECT_TRUE(Main()->pathField()->font().bold());
        // The file holds points and the field uses pixels: 12 points at 96 dots per inch make 12 *
        // 96 / 72 = 16.
        EXPECT_EQ(Main()->pathField()->font().pixelSize(),
                  12 * Main()->pathField()->logicalDpiY() / 72);
    });
    SetExecutablePathForTests(programPath);
}

// SIGTERM while a batch runs and the main window holds an unsaved change:
// nobody can be asked, so the batch stops before its next file, the change is
// dropped, and both windows close as their close boxes do, saving settings.
TEST(ProgramSettings, ACloseForASignalBeginsNoFileAndSavesBothGroups) {
    testsupport::TempDir folder;
    const std::string programPath = ExecutablePath();
    SetExecutablePathForTests(folder.Path("velmora"));
    const testsupport::ByteVector song =
        testsupport::StreamBuilder().Frames(testsupport::FrameSpec{}, 3).Bytes();
    const std::string opened = folder.Write("opened.mp3", song);
    const std::string queued = folder.Write("queued.mp3", song);
    // RunProgramWith isn't used here, as it would close the main window itself and hide whether
    // the signal did.
    windows = std::make_unique<ProgramWindows>();
    Main()->setCommandLine({opened});
    Main()->show();
    QTest::qWait(20); // the tail of the first showing opens the file
    Main()->privateList()->setFocus();
    QTest::keyClick(Main()->privateList(), Qt::Key_Down);
    // Without an unsaved change the test would not show that closing asks nothing and drops it.
    ASSERT_TRUE(Main()->modified());

    bool batchVisibleAfterSignal = false;
    ExecWith(*Batch(), [&] {
        Batch()->addDroppedPaths({queued});
        // Taken while the batch hands events on before its first file.
        QTimer::singleShot(0, [&] {
            windows->closeForSignal();
            // Read right after the call: the window must outlast it, because the batch is still
            // running further up the stack.
            batchVisibleAfterSignal = Batch()->isVisible();
        });
        Batch()->rewriteButton()->click();
    });

    EXPECT_TRUE(batchVisibleAfterSignal) << "closed in the middle of the batch";
    EXPECT_EQ(Batch()->windowTitle(), "Canceled");
    EXPECT_FALSE(Batch()->isVisible());
    EXPECT_FALSE(Main()->isVisible());
    // Both files must keep their first bytes: the queued one was never begun, and the opened one's
    // change was not saved.
    EXPECT_EQ(testsupport::ReadFile(queued), song);
    EXPECT_EQ(testsupport::ReadFile(opened), song);
    IniFile store(folder.Path("velmora.ini"));
    // Checked before the reset, so the signal's close alone must have written both groups.
    EXPECT_NE(store.ReadString("Form", "Top", "none"), "none");
    EXPECT_NE(store.ReadString("Multi", "Top", "none"), "none");
    windows.reset();
    SetExecutablePathForTests(programPath);
}

} // namespace
