// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// The program: the application object, the windows, the main window shown
// with the command line, the main loop; returns 0, also after an error.
int RunProgram(int argc, char** argv);

} // namespace velmora
