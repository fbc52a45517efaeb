// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/OtherSetting.h"

// Copies the time stamp option into its check box and back, reaching the control by name only.
void ShowOtherSetting(DialogControls& controls, bool dontUpdateTimeStamp) {
    controls.SetChecked("CheckBox1", dontUpdateTimeStamp);
}

void StoreOtherSetting(const DialogControls& controls, bool& dontUpdateTimeStamp) {
    dontUpdateTimeStamp = controls.Checked("CheckBox1");
}
