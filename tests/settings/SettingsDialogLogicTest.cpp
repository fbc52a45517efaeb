// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FrameSetting.h"
#include "settings/MultiSetting.h"
#include "settings/OtherSetting.h"

#include "SettingsFixtures.h"

#include <gtest/gtest.h>

namespace {

// Tests the logic behind three settings dialogs without opening a window. FakeControls keeps the
// state of controls by name; a Show function copies settings into the controls, and a Store
// function copies them back. Pressing Cancel is represented by not calling Store, so the setting
// keeps its value and the next Show overwrites what the user had picked. Show therefore has to run
// at each opening, before any Store.
TEST(FrameSetting, CancelKeepsTheFieldAndTheNextShowingShowsIt) {
    FakeControls controls;
    bool firstFrameOnly = true;
    ShowFrameSetting(controls, firstFrameOnly);
    EXPECT_TRUE(controls.Checked("RadioButton1"));
    EXPECT_FALSE(controls.Checked("RadioButton2"));

    controls.SetChecked("RadioButton1", false); // the user picks "All Frames"
    controls.SetChecked("RadioButton2", true);
    ShowFrameSetting(controls, firstFrameOnly); // Cancel stored nothing
    EXPECT_TRUE(controls.Checked("RadioButton1"));

    // The pick is made again because the Show above has reset both buttons.
    controls.SetChecked("RadioButton1", false);
    controls.SetChecked("RadioButton2", true);
    StoreFrameSetting(controls, firstFrameOnly);
    EXPECT_FALSE(firstFrameOnly);
    ShowFrameSetting(controls, firstFrameOnly);
    EXPECT_FALSE(controls.Checked("RadioButton1"));
    EXPECT_TRUE(controls.Checked("RadioButton2"));
}

TEST(OtherSetting, ShowsAndStoresTheCheckBox) {
    FakeControls controls;
    bool dontUpdate = true;
    ShowOtherSetting(controls, dontUpdate);
    EXPECT_TRUE(controls.Checked("CheckBox1"));
    controls.SetChecked("CheckBox1", false);
    // Showing again without storing brings the check mark back, as after Cancel.
    ShowOtherSetting(controls, dontUpdate);
    EXPECT_TRUE(controls.Checked("CheckBox1"));
    controls.SetChecked("CheckBox1", false);
    StoreOtherSetting(controls, dontUpdate);
    EXPECT_FALSE(dontUpdate);
}

TEST(MultiSetting, EveryControlShowsAndStoresItsOwnField) {
    // Each option differs from its neighbours, so a swapped control shows.
    MultiSettings shown;
    // Along CheckBox5 to CheckBox9 the values alternate between on and off, so two neighbours that
    // were swapped would both fail.
    shown.FirstFrameOnly = false;
    shown.RemoveItems = true;
    shown.NotUpdateTimeStamp = false;
    shown.CheckItems = true;
    shown.SubDirectories = false;
    shown.NoErrorDbox = true;
    shown.Private = true;
    shown.Original = false;
    shown.Copyrighted = true;
    shown.Emphasis = false;
    shown.PrivateIndex = 1;
    shown.OriginalIndex = 0;
    shown.CopyrightedIndex = 1;
    shown.EmphasisIndex = 2;
    shown.InitialFolder = "/music";

    FakeControls controls;
    ShowMultiSetting(controls, shown);
    EXPECT_FALSE(controls.Checked("RadioButton1"));
    EXPECT_TRUE(controls.Checked("RadioButton2"));
    EXPECT_TRUE(controls.Checked("CheckBox5"));
    EXPECT_FALSE(controls.Checked("CheckBox6"));
    EXPECT_TRUE(controls.Checked("CheckBox7"));
    EXPECT_FALSE(controls.Checked("CheckBox8"));
    EXPECT_TRUE(controls.Checked("CheckBox9"));
    EXPECT_EQ(controls.enabled["ComboBox1"], true);
    EXPECT_EQ(controls.enabled["ComboBox2"], false);
    EXPECT_EQ(controls.enabled["ComboBox3"], true);
    EXPECT_EQ(controls.enabled["ComboBox4"], false);
    // The index is shown although Emphasis is off and its list is disabled.
    EXPECT_EQ(controls.ItemIndex("ComboBox4"), 2);

    // Starts from a fresh object, so matching fields show what Store wrote from the controls.
    MultiSettings stored;
    StoreMultiSetting(controls, stored);
    EXPECT_EQ(stored.FirstFrameOnly, shown.FirstFrameOnly);
    EXPECT_EQ(stored.RemoveItems, shown.RemoveItems);
    EXPECT_EQ(stored.NotUpdateTimeStamp, shown.NotUpdateTimeStamp);
    EXPECT_EQ(stored.CheckItems, shown.CheckItems);
    EXPECT_EQ(stored.SubDirectories, shown.SubDirectories);
    EXPECT_EQ(stored.NoErrorDbox, shown.NoErrorDbox);
    EXPECT_EQ(stored.Private, shown.Private);
    EXPECT_EQ(stored.Original, shown.Original);
    EXPECT_EQ(stored.Copyrighted, shown.Copyrighted);
    EXPECT_EQ(stored.Emphasis, shown.Emphasis);
    EXPECT_EQ(stored.PrivateIndex, 1);
    EXPECT_EQ(stored.OriginalIndex, 0);
    EXPECT_EQ(stored.CopyrightedIndex, 1);
    EXPECT_EQ(stored.EmphasisIndex, 2);
    // Store leaves the folder alone: "/music" doesn't arrive here, and the field keeps its initial
    // empty value.
    EXPECT_EQ(stored.InitialFolder, "");
}

TEST(MultiSetting, AnUncheckedFlagKeepsItsDisabledListAndItsPick) {
    MultiSettings settings;
    settings.Private = false;
    settings.PrivateIndex = 1;
    settings.Emphasis = true;
    settings.EmphasisIndex = 3;
    FakeControls controls;
    ShowMultiSetting(controls, settings);
    EXPECT_FALSE(controls.enabled["ComboBox1"]);
    EXPECT_EQ(controls.ItemIndex("ComboBox1"), 1);

    controls.SetChecked("CheckBox1", true);
    // Checking the box in FakeControls only sets its state, so the click handler is called by
    // hand. Its number names both the check box and the list to enable or disable.
    MultiSettingCheckBoxClick(controls, 1);
    EXPECT_TRUE(controls.enabled["ComboBox1"]);
    EXPECT_EQ(controls.ItemIndex("ComboBox1"), 1);

    controls.SetChecked("CheckBox4", false);
    MultiSettingCheckBoxClick(controls, 4);
    EXPECT_FALSE(controls.enabled["ComboBox4"]);
    // Disabling a list doesn't clear its pick, so Store turns Emphasis off and still keeps the
    // index 3, ready for when the flag is turned on again.
    StoreMultiSetting(controls, settings);
    EXPECT_FALSE(settings.Emphasis);
    EXPECT_EQ(settings.EmphasisIndex, 3);
}

TEST(MultiSetting, AnIndexNamingNoItemShowsNoPickAndStoresMinusOne) {
    MultiSettings settings;
    // Three of the indexes name no item: 7 and 2 lie past the end of their lists, and -5 lies
    // below the start. ComboBox1 accepts 1 in the test above, so 2 is the first value beyond its
    // end.
    settings.EmphasisIndex = 7;
    settings.PrivateIndex = 2;
    settings.OriginalIndex = -5;
    settings.CopyrightedIndex = 1;
    FakeControls controls;
    ShowMultiSetting(controls, settings);
    EXPECT_EQ(controls.ItemIndex("ComboBox4"), -1);
    EXPECT_EQ(controls.ItemIndex("ComboBox1"), -1);
    EXPECT_EQ(controls.ItemIndex("ComboBox2"), -1);
    EXPECT_EQ(controls.ItemIndex("ComboBox3"), 1);
    StoreMultiSetting(controls, settings);
    // Storing replaces the 7 with -1, so an index that names no item doesn't survive a Show
    // followed by a Store.
    EXPECT_EQ(settings.EmphasisIndex, -1);
    EXPECT_EQ(settings.PrivateIndex, -1);
}

} // namespace
