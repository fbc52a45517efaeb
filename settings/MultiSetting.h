// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/MultiSettings.h"
#include "settings/DialogControls.h"

// The Multiple Mode Settings dialog over the multiple-file window's options.
// Check boxes 1 to 4 ("Private", "Original", "Copyrighted", "Emphasis") each
// enable the list beside them (ComboBox1 to ComboBox4).

// Fills every control from the options; afterwards each list is enabled
// exactly when its check box is checked.
void ShowMultiSetting(DialogControls& controls, const MultiSettings& settings);

// CheckBox1Click to CheckBox4Click: number is 1 to 4. A disabled list keeps
// its pick.
void MultiSettingCheckBoxClick(DialogControls& controls, int number);

// Stores every control into the options, also the pick of a list whose check
// box is not checked; a list without a pick stores -1.
void StoreMultiSetting(const DialogControls& controls, MultiSettings& settings);
