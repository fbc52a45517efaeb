#include "editor/MainForm.h"
#include "editor/StartUp.h"
#include "multiple/AllRewriteDialog.h"
#include "platform/ExecutablePath.h"
#include "settings/FrameDialog.h"
#include "settings/MultiSettingDialog.h"

#include "GuiSteps.h"
#include "SettingsFixtures.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::vector<int> BandOrder() {
    std::vector<int> order;
    for (int position = 0; position < Form1->CoolBar1->BandCount(); ++position)
        order.push_back(Form1->CoolBar1->BandIdAt(position));
    return order;
}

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
    QApplication::processEvents();
    steps();
    Form1->close();
    DestroyWindows();
}

TEST(ProgramSettings, SettingsChangedInOneRunComeBackAtTheNextStart) {
    TempFolder folder;
    const std::string programPath = ExecutablePath();
    SetExecutablePathForTests(folder.File("velmora"));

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
        Form1->CoolBar1->SetBandBreak(2, true);
        Form1->CoolBar1->SetBandBreak(3, false);
        widths = BandWidths();

        // The multiple-file window keeps its own group, saved when it closes.
        EXPECT_TRUE(MultiFileDBox->Settings().SubDirectories);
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
    ASSERT_TRUE(std::filesystem::exists(folder.File("velmora.ini")));

    RunProgramWith([&widths] {
        EXPECT_FALSE(Form1->FirstFrameOnly());
        EXPECT_EQ(BandOrder(), (std::vector<int>{0, 1, 5, 2, 3, 4}));
        EXPECT_EQ(BandWidths(), widths);
        EXPECT_FALSE(MultiFileDBox->Settings().SubDirectories);
        EXPECT_TRUE(MultiFileDBox->Settings().CheckItems);
        EXPECT_TRUE(Form1->CoolBar1->BandBreak(2));
        EXPECT_FALSE(Form1->CoolBar1->BandBreak(3));
        EXPECT_EQ(ExecWith(*FrameDBox, [] { EXPECT_TRUE(FrameDBox->RadioButton2->isChecked()); }),
                  -1);
    });
    SetExecutablePathForTests(programPath);
}

} // namespace
