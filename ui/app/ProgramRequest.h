// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora {

// What the command line asks of the program before any window exists.
enum class ProgramRequest { Run, Help, Version, Usage };

// --help or -h asks for the usage, --version for the version; either wins
// over a file argument. An option that is neither one of these nor one of
// Qt's own is a mistake (Usage). Anything else runs the windows. After "--"
// every argument is a file.
ProgramRequest RequestOf(const std::vector<std::string>& arguments);

// The first option that is neither the program's nor Qt's; empty when none.
std::string UnknownOption(const std::vector<std::string>& arguments);

// The files named, once Qt has taken its own options out: the arguments
// without the "--" that ends the options.
std::vector<std::string> FilesOf(std::vector<std::string> arguments);

// The usage, with the options and where to go without a display.
std::string HelpText();
std::string VersionText();
// Said on the terminal, before the usage, for an unknown option.
std::string UnknownOptionText(const std::string& option);
// Said on the terminal when there is no display to open a window on.
std::string NoDisplayText();

// Whether a display is named for Qt to open: by the environment (read
// through environment) or by Qt's -platform option among the arguments.
bool DisplayNamed(const std::vector<std::string>& arguments,
                  const std::function<std::string(const char*)>& environment);

} // namespace velmora
