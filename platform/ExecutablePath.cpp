// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ExecutablePath.h"

#include "platform/PathNames.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace velmora {

namespace {

// Finds the path the program runs from and derives from it which settings file to read and which
// to write. SettingsFilesFor builds one candidate beside the program and one in the config folder,
// collects the facts about them from the file system, and leaves the choice to
// ChooseSettingsFiles, which works on those facts alone. A path set for tests takes precedence
// over /proc/self/exe until it is reset with nullopt.
std::optional<std::string>& PathForTests() {
    static std::optional<std::string> path;
    return path;
}

bool CanWrite(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

std::string ConfigHome() {
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        return config;
    }
    std::string home;
    // An empty HOME counts as unset; the user database is asked instead.
    if (const char* fromEnvironment = std::getenv("HOME"); fromEnvironment && *fromEnvironment) {
        home = fromEnvironment;
    } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    return home + "/.config";
}

// Both name one folder; /bin and /usr/bin are one where /bin is a link.
bool SameFolder(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) {
        return false;
    }
    std::error_code error;
    const auto first = std::filesystem::weakly_canonical(a, error);
    // A path that cannot be resolved counts as a different folder.
    if (error) {
        return false;
    }
    const auto second = std::filesystem::weakly_canonical(b, error);
    return !error && first == second;
}

} // namespace

std::string ExecutablePath() {
    if (PathForTests()) {
        return *PathForTests();
    }
    std::string buffer(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long target without an error, so a result that fills all 4096 bytes may be
    // incomplete and is treated as unknown.
    if (length <= 0 || std::size_t(length) >= buffer.size()) {
        return {};
    }
    buffer.resize(std::size_t(length));
    return ExecutablePathFromLink(std::move(buffer));
}

std::string ExecutablePathFromLink(std::string linkTarget) {
    constexpr std::string_view kDeleted = " (deleted)";
    // A file really named with this ending still exists under the full name and keeps it.
    if (linkTarget.ends_with(kDeleted) && !Exists(linkTarget)) {
        linkTarget.resize(linkTarget.size() - kDeleted.size());
    }
    return linkTarget;
}

void SetExecutablePathForTests(std::optional<std::string> path) {
    PathForTests() = std::move(path);
}

std::string SettingsPathBeside(const std::string& executablePath) {
    const auto nameBegin = executablePath.find_last_of('/') + 1; // 0 without a separator
    const auto dot = executablePath.find_last_of('.');
    // A dot before the name belongs to a folder: in "/opt/v1.2/app" the dot is at 7 and the name
    // starts at 10, which gives "/opt/v1.2/app.ini".
    if (dot == std::string::npos || dot < nameBegin) {
        return executablePath + ".ini";
    }
    return executablePath.substr(0, dot) + ".ini";
}

SettingsFiles ChooseSettingsFiles(const std::string& besidePath, const std::string& configPath,
                                  const SettingsPlaceFacts& facts) {
    if (facts.installed || (!facts.besideWritable && facts.configFileExists)) {
        return {configPath, configPath};
    }
    if (facts.besideWritable) {
        return {besidePath, besidePath};
    }
    // Once a save has created the config file, configFileExists turns true and the first branch
    // gives that file for both.
    return {besidePath, configPath};
}

std::string InstalledProgramFolder() {
    return VELMORA_INSTALLED_PROGRAM_FOLDER;
}

SettingsFiles SettingsFilesFor(const std::string& executablePath,
                               const std::string& installedFolder) {
    const std::string beside =
        executablePath.empty() ? std::string("velmora.ini") : SettingsPathBeside(executablePath);
    const std::string config = ConfigHome() + "/velmora/" + NameOfFile(beside);
    const std::string besideFolder = FolderOfPath(beside);
    // A bare file name has no folder part; "." lets the access and folder checks work on the
    // current directory.
    const std::string folder = besideFolder.empty() ? "." : besideFolder;
    SettingsPlaceFacts facts;
    // A program that cannot learn its own path keeps its settings where an
    // installed one would.
    facts.installed = executablePath.empty() || SameFolder(folder, installedFolder);
    facts.besideWritable = Exists(beside) ? CanWrite(beside) : CanWrite(folder);
    facts.configFileExists = Exists(config);
    return ChooseSettingsFiles(beside, config, facts);
}

std::string SettingsFilePath(const std::string& executablePath) {
    return SettingsFilesFor(executablePath).write;
}

} // namespace velmora
