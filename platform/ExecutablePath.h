// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace velmora {

// The running program's own path, from /proc/self/exe; empty when the system
// does not tell. Tests may put another path in its place.
std::string ExecutablePath();
void SetExecutablePathForTests(std::optional<std::string> path);

// The program's path from what /proc/self/exe reads. Once the file has been
// replaced or removed while the program runs (a package upgrade), the link
// reads as the old path followed by " (deleted)"; the settings still belong
// beside the old path.
std::string ExecutablePathFromLink(std::string linkTarget);

// The settings file beside a program: its path with the extension of the file
// name replaced by ".ini", or ".ini" appended to a name without one.
std::string SettingsPathBeside(const std::string& executablePath);

// Where the settings of the program at this path live: beside it, unless that
// folder (or the file, where it exists) cannot be written, as for a program
// installed system-wide; then under $XDG_CONFIG_HOME/velmora/ (by default
// ~/.config/velmora/) with the same file name. An unknown (empty) program
// path gives velmora.ini there.
std::string SettingsFilePath(const std::string& executablePath);

} // namespace velmora
