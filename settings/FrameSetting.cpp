// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FrameSetting.h"

// Carries one bool to two radio buttons, set as opposites, and back, where RadioButton1 alone
// decides the value.
void ShowFrameSetting(DialogControls& controls, bool firstFrameOnly) {
    controls.SetChecked("RadioButton1", firstFrameOnly);
    controls.SetChecked("RadioButton2", !firstFrameOnly);
}

void StoreFrameSetting(const DialogControls& controls, bool& firstFrameOnly) {
    firstFrameOnly = controls.Checked("RadioButton1");
}
