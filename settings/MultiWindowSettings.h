// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/MultiSettings.h"

class QWidget;

// The "Multi" settings group of the multiple-file window: loaded when the
// window is built, stored each time it closes, each time through the settings
// file worked out anew. A pass that fails ends silently; the window goes on.
void LoadMultiWindowSettings(QWidget& window, MultiSettings& settings);
void SaveMultiWindowSettings(QWidget& window, const MultiSettings& settings);
