#pragma once

#include <optional>
#include <string>

// The running program's own path, from /proc/self/exe; empty when the system
// does not tell. Tests may put another path in its place.
std::string ExecutablePath();
void SetExecutablePathForTests(std::optional<std::string> path);

// The settings file beside a program: its path with the extension of the file
// name replaced by ".ini", or ".ini" appended to a name without one.
std::string SettingsPathBeside(const std::string& executablePath);

// Where the settings of the program at this path live: beside it, unless that
// folder (or the file, where it exists) cannot be written, as for a program
// installed system-wide; then under $XDG_CONFIG_HOME/velmora/ (by default
// ~/.config/velmora/) with the same file name. An unknown (empty) program
// path gives velmora.ini there.
std::string SettingsFilePath(const std::string& executablePath);
