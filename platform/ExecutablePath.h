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

// The settings file a program reads and the one its saves write. They differ
// only while the first save has yet to move the settings to a new place.
struct SettingsFiles {
    std::string read;
    std::string write;
};

// What decides where a program's settings live.
struct SettingsPlaceFacts {
    // The program runs from the folder it is installed in (or cannot tell
    // where it runs from): a system folder, which is not its to write.
    bool installed = false;
    // The file beside the program, or its folder where it does not exist yet,
    // may be written.
    bool besideWritable = false;
    // The config folder already holds a settings file.
    bool configFileExists = false;
};

// An installed program keeps its settings in the config folder. Any other
// (run from a build tree or a portable folder) keeps them beside itself
// while that can be written; where it cannot, its saves go to the config
// folder, and it reads the file the last save wrote: the config folder's
// once that exists, until then the one beside it (even read-only).
SettingsFiles ChooseSettingsFiles(const std::string& besidePath, const std::string& configPath,
                                  const SettingsPlaceFacts& facts);

// The folder an installed program runs from, as the build was configured.
std::string InstalledProgramFolder();

// The settings files of the program at executablePath, found installed when
// it lies in installedFolder. The config folder's file is
// $XDG_CONFIG_HOME/velmora/ (by default ~/.config/velmora/) with the file name
// of the one beside the program; velmora.ini for an unknown (empty) path.
SettingsFiles SettingsFilesFor(const std::string& executablePath,
                               const std::string& installedFolder = InstalledProgramFolder());

// Where the saves of the program at this path write its settings.
std::string SettingsFilePath(const std::string& executablePath);

} // namespace velmora
