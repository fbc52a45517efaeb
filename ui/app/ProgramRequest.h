// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora {

// What the command line asks of the program before any window exists.
enum class ProgramRequest { Run, Help, Version };

// --help or -h asks for the usage, --version for the version; either wins
// over a file argument. Anything else runs the windows.
ProgramRequest RequestOf(const std::vector<std::string>& arguments);

// The usage, with the options and where to go without a display.
std::string HelpText();
std::string VersionText();
// Said on the terminal when there is no display to open a window on.
std::string NoDisplayText();

// Whether a display is named for Qt to open: by the environment (read
// through environment) or by Qt's -platform option among the arguments.
bool DisplayNamed(const std::vector<std::string>& arguments,
                  const std::function<std::string(const char*)>& environment);

} // namespace velmora
