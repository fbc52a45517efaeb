// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/DialogControls.h"

// The Frame Setting dialog: "The First Frame Only" (RadioButton1) or
// "All Frames" (RadioButton2) for single-file saving.
void ShowFrameSetting(DialogControls& controls, bool firstFrameOnly);
void StoreFrameSetting(const DialogControls& controls, bool& firstFrameOnly);
