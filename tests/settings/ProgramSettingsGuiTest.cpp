// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MainForm.h"
#include "editor/StartUp.h"
#include "multiple/AllRewriteDialog.h"
#include "platform/ExecutablePath.h"
#include "settings/FrameDialog.h"
#include "settings/MultiSettingDialog.h"

#include "GuiSteps.h"
#include "SettingsFixtures.h"

#include <QApplication>
#include <QFontDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs the program's real windows, works them as a user would and checks what the settings file
// brings back. Each test first points the program's path at a temporary folder, so that
// velmora.ini is read and written there, and puts the former path back at the end. The windows are
// reached through global pointers such as Form1, which are usable only between CreateWindows and
// DestroyWindows. Settings are stored when a window closes, so they are checked after that close
// or in a second run.
std::vector<int> BandOrder() {
    std::vector<int> order;
    for (int position = 0; position < Form1->CoolBar1->BandCount(); ++position)
        order.push_back(Form1->CoolBar1->BandIdAt(position));
    return order;
}

// Listed by position, as in BandOrder, so entries of the two lists belong together.
std::vector<int> BandWidths() {
    std::vector<int> widths;
    for (int position = 0; position < Form1->CoolBar1->BandCount(); ++position)
        widths.push_back(Form1->CoolBar1->BandWidth(position));
    return widths;
}

// One run of the program with its settings file beside it: all windows
// built, the main window shown, the steps, the main window closed.
void RunProgramWith(const std::function<void()>& steps) {
    CreateWindows();
    Form1->show();
    // Lets Qt handle the events that show() has queued before the steps touch the window.
    QApplication::processEvents();
    steps();
    // The close has to come before the windows are destroyed, because it is what stores the main
    // window's settings.
    Form1->close();
    DestroyWindows();
}

TEST(ProgramSettings, SettingsChangedInOneRunComeBackAtTheNextStart) {
    testsupport::TempDir folder;
    const std::string programPath = ExecutablePath();
    SetExecutablePathForTests(folder.Path("velmora"));

    // Lives outside both runs, so the widths of the first can be compared with those of the
    // second.
    std::vector<int> widths;
    RunProgramWith([&widths] {
        EXPECT_TRUE(Form1->FirstFrameOnly());
        EXPECT_EQ(BandOrder(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(ExecWith(*FrameDBox,
                           [] {
                               ClickIndicator(FrameDBox->RadioButton2);
                               QTest::mouseClick(FrameDBox->OKBtn, Qt::LeftButton);
                           }),
                  1);
        // The "Emphasis :" band moved to the front of its row, taking its start.
        Form1->CoolBar1->MoveBand(5, 2);
        // Break flags are set by position: band 5, now at position 2, starts the row, and band 2,
        // pushed on to position 3, no longer does.
        Form1->CoolBar1->SetBandBreak(2, true);
        Form1->CoolBar1->SetBandBreak(3, false);
        widths = BandWidths();

        // The multiple-file window keeps its own group, saved when it closes.
        EXPECT_TRUE(MultiFileDBox->Settings().SubDirectories);
        // The settings dialog runs inside the steps of the multiple-file window. Its OK button
        // only changes the settings in memory; closing the outer window then writes them to the
        // file.
        ExecWith(*MultiFileDBox, [] {
            EXPECT_EQ(ExecWith(*MultiSettingDBox,
                               [] {
                                   ClickIndicator(MultiSettingDBox->CheckBox8);
                                   QTest::mouseClick(MultiSettingDBox->Button1, Qt::LeftButton);
                               }),
                      1);
            MultiFileDBox->close();
        });
    });
    // Without the file, the second run could only show defaults, so the test stops here.
    ASSERT_TRUE(std::filesystem::exists(folder.Path("velmora.ini")));

    RunProgramWith([&widths] {
        EXPECT_FALSE(Form1->FirstFrameOnly());
        EXPECT_EQ(BandOrder(), (std::vector<int>{0, 1, 5, 2, 3, 4}));
        EXPECT_EQ(BandWidths(), widths);
        EXPECT_FALSE(MultiFileDBox->Settings().SubDirectories);
        // Still on, so the click changed SubDirectories alone.
        EXPECT_TRUE(MultiFileDBox->Settings().CheckItems);
        EXPECT_TRUE(Form1->CoolBar1->BandBreak(2));
        EXPECT_FALSE(Form1->CoolBar1->BandBreak(3));
        // The steps press no button, and the result is -1, unlike the 1 that OK gives.
        EXPECT_EQ(ExecWith(*FrameDBox, [] { EXPECT_TRUE(FrameDBox->RadioButton2->isChecked()); }),
                  -1);
    });
    SetExecutablePathForTests(programPath);
}

TEST(ProgramSettings, EveryCloseOfTheMultipleFileWindowStoresItsGroupAndOnlyThat) {
    testsupport::TempDir folder;
    const std::string programPath = ExecutablePath();
    SetExecutablePathForTests(folder.Path("velmora"));
    TIniFile store(folder.Path("velmora.ini"));
    // RunProgramWith isn't used here, since closing the main window would write the "Form" group,
    // which has to stay absent.
    CreateWindows();

    // Changes the live settings directly, without the settings dialog, so that the close alone is
    // tested.
    MultiFileDBox->Settings().NoErrorDbox = true;
    ExecWith(*MultiFileDBox, [] { QTest::keyClick(MultiFileDBox, Qt::Key_Escape); });
    EXPECT_FALSE(MultiFileDBox->isVisible());
    EXPECT_TRUE(store.ReadBool("Multi", "NoErrorDbox", false));
    // The fallback is -1, so reading 0 proves that the key was written, although its value was
    // never changed.
    EXPECT_EQ(store.ReadInteger("Multi", "EmphasisIndex", -1), 0);
    EXPECT_EQ(store.ReadString("Form", "Top", "none"), "none");

    // The close box, with nothing changed but one index: the second close wins.
    MultiFileDBox->Settings().NoErrorDbox = false;
    MultiFileDBox->Settings().EmphasisIndex = 3;
    ExecWith(*MultiFileDBox, [] { MultiFileDBox->close(); });
    EXPECT_FALSE(MultiFileDBox->isVisible());
    EXPECT_FALSE(store.ReadBool("Multi", "NoErrorDbox", true));
    EXPECT_EQ(store.ReadInteger("Multi", "EmphasisIndex", -1), 3);

    DestroyWindows();
    SetExecutablePathForTests(programPath);
}

TEST(ProgramSettings, TheFontCommandsChoiceIsStoredWhenTheMainWindowCloses) {
    testsupport::TempDir folder;
    const std::string programPath = ExecutablePath();
    SetExecutablePathForTests(folder.Path("velmora"));

    auto answerFontDialog = [](bool ok) {
        // The dialog blocks trigger() until it is answered, so the answer is queued beforehand and
        // runs in the dialog's own event loop. The flag is captured by value because the outer
        // function has returned by then.
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QFont chosen("DejaVu Sans");
            // The cancelled choice has another size and is bold too, so anything taken over from
            // it shows in the checks.
            chosen.setPointSize(ok ? 12 : 20);
            chosen.setBold(true);
            dialog->setCurrentFont(chosen);
            ok ? dialog->accept() : dialog->reject();
        });
    };
    QString family;
    RunProgramWith([&] {
        EXPECT_EQ(Form1->Edit1->font().pixelSize(), 13);
        answerFontDialog(false);
        Form1->SettingsFont->trigger();
        EXPECT_EQ(Form1->Edit1->font().pixelSize(), 13);
        EXPECT_FALSE(Form1->Edit1->font().bold());
        answerFontDialog(true);
        Form1->SettingsFont->trigger();
        // Read from the edit field and not assumed, since the family the dialog returns can depend
        // on the installed fonts.
        family = Form1->Edit1->font().family();
        EXPECT_TRUE(Form1->Edit1->font().bold());
    });

    TIniFile store(folder.Path("velmora.ini"));
    EXPECT_EQ(store.ReadString("Font", "Name", ""), family.toStdString());
    EXPECT_EQ(store.ReadInteger("Font", "Size", 0), 12);
    EXPECT_TRUE(store.ReadBool("Font\\Style", "IsBold", false));
    RunProgramWith([&] {
        EXPECT_EQ(Form1->Edit1->font().family(), family);
        EXPECT_TRUE(Form1->Edit1->font().bold());
        // Worked out from the screen in use: 12 points are 16 pixels at 96 pixels per inch.
        EXPECT_EQ(Form1->Edit1->font().pixelSize(), 12 * Form1->Edit1->logicalDpiY() / 72);
    });
    SetExecutablePathForTests(programPath);
}

} // namespace
