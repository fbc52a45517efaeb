// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/DialogControls.h"

// The Other Setting dialog: "Don't update time stamp" (CheckBox1).
void ShowOtherSetting(DialogControls& controls, bool dontUpdateTimeStamp);
void StoreOtherSetting(const DialogControls& controls, bool& dontUpdateTimeStamp);
