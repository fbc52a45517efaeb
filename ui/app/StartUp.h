// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// The program: --help and --version answered on the terminal, an unknown
// option with the usage on standard error and 2; then, given a
// display, the application object, the windows, the main window shown with
// the command line, the main loop, and 0, also after an error, or 128 + the
// signal when SIGINT, SIGTERM or SIGHUP closed it. Without a display it says
// so and returns 1. SIGINT, SIGTERM and SIGHUP must be held (StopSignals)
// before it runs.
int RunProgram(int argc, char** argv);

} // namespace velmora
