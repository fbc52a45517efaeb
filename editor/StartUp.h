// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Creates the program's twelve windows once each, in their fixed order, and
// sets their global references.
void CreateWindows();
// Destroys them in the reverse order and clears the references.
void DestroyWindows();

// The program: the application object, the windows, the main window shown
// with the command line, the main loop; returns 0, also after an error.
int RunProgram(int argc, char** argv);
