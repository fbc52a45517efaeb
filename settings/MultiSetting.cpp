// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/MultiSetting.h"

#include <array>
#include <cstdint>

namespace {

// Moves the multiple-file options into the dialog's controls and back, reaching each control by
// name through DialogControls, so no widget type appears here. ShowMultiSetting fills the
// controls, and StoreMultiSetting reads the same names back into the same fields. The three arrays
// run in parallel: slot i holds the check box, the list and the item count of flag i + 1, so they
// must keep one order.
constexpr std::array<const char*, 4> FlagCheckBoxes = {"CheckBox1", "CheckBox2", "CheckBox3",
                                                       "CheckBox4"};
constexpr std::array<const char*, 4> FlagLists = {"ComboBox1", "ComboBox2", "ComboBox3",
                                                  "ComboBox4"};
// Upper bounds for the stored indices. A list that gains an item needs its count raised here, or
// the new pick would show as none.
constexpr std::array<int32_t, 4> ListItemCounts = {2, 2, 2, 4};

} // namespace

void ShowMultiSetting(DialogControls& controls, const MultiSettings& settings) {
    controls.SetChecked("RadioButton1", settings.FirstFrameOnly);
    controls.SetChecked("RadioButton2", !settings.FirstFrameOnly);
    controls.SetChecked("CheckBox5", settings.RemoveItems);
    controls.SetChecked("CheckBox6", settings.NotUpdateTimeStamp);
    controls.SetChecked("CheckBox7", settings.CheckItems);
    controls.SetChecked("CheckBox8", settings.SubDirectories);
    controls.SetChecked("CheckBox9", settings.NoErrorDbox);
    const std::array<bool, 4> flags = {settings.Private, settings.Original, settings.Copyrighted,
                                       settings.Emphasis};
    for (int n = 1; n <= 4; ++n) {
        controls.SetChecked(FlagCheckBoxes[std::size_t(n - 1)], flags[std::size_t(n - 1)]);
        // Called directly, because a box set to the state it already has need not report a change,
        // and its list would then keep an old enabled state.
        MultiSettingCheckBoxClick(controls, n);
    }
    const std::array<int32_t, 4> indices = {settings.PrivateIndex, settings.OriginalIndex,
                                            settings.CopyrightedIndex, settings.EmphasisIndex};
    for (std::size_t i = 0; i < FlagLists.size(); ++i) {
        // An index outside its list becomes no pick: with a count of 2, index 1 is selected, while
        // 2 or -3 gives -1.
        const bool namesItem = indices[i] >= 0 && indices[i] < ListItemCounts[i];
        controls.SetItemIndex(FlagLists[i], namesItem ? int(indices[i]) : -1);
    }
}

void MultiSettingCheckBoxClick(DialogControls& controls, int number) {
    // number - 1 indexes the arrays without a check of its own.
    if (number < 1 || number > 4)
        return;
    const auto i = std::size_t(number - 1);
    controls.SetEnabled(FlagLists[i], controls.Checked(FlagCheckBoxes[i]));
}

void StoreMultiSetting(const DialogControls& controls, MultiSettings& settings) {
    settings.FirstFrameOnly = controls.Checked("RadioButton1");
    settings.RemoveItems = controls.Checked("CheckBox5");
    settings.NotUpdateTimeStamp = controls.Checked("CheckBox6");
    settings.CheckItems = controls.Checked("CheckBox7");
    settings.SubDirectories = controls.Checked("CheckBox8");
    settings.NoErrorDbox = controls.Checked("CheckBox9");
    settings.Private = controls.Checked("CheckBox1");
    settings.Original = controls.Checked("CheckBox2");
    settings.Copyrighted = controls.Checked("CheckBox3");
    settings.Emphasis = controls.Checked("CheckBox4");
    settings.PrivateIndex = controls.ItemIndex("ComboBox1");
    settings.OriginalIndex = controls.ItemIndex("ComboBox2");
    settings.CopyrightedIndex = controls.ItemIndex("ComboBox3");
    settings.EmphasisIndex = controls.ItemIndex("ComboBox4");
}
