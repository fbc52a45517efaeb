// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TForm1;

// The main-window settings group, loaded when Form1 is first shown and stored
// when it closes, each time through the settings file worked out anew.
// A pass that fails ends silently; the window goes on.
void LoadMainWindowSettings(TForm1& form);
void SaveMainWindowSettings(TForm1& form);
