// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ExecutablePath.h"

#include "platform/PathNames.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace velmora {

namespace {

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
    if (const char* fromEnvironment = std::getenv("HOME"); fromEnvironment && *fromEnvironment) {
        home = fromEnvironment;
    } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    return home + "/.config";
}

} // namespace

std::string ExecutablePath() {
    if (PathForTests()) {
        return *PathForTests();
    }
    std::string buffer(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || std::size_t(length) >= buffer.size()) {
        return {};
    }
    buffer.resize(std::size_t(length));
    return ExecutablePathFromLink(std::move(buffer));
}

std::string ExecutablePathFromLink(std::string linkTarget) {
    constexpr std::string_view kDeleted = " (deleted)";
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
    if (dot == std::string::npos || dot < nameBegin) {
        return executablePath + ".ini";
    }
    return executablePath.substr(0, dot) + ".ini";
}

std::string SettingsFilePath(const std::string& executablePath) {
    // A program that cannot learn its own path keeps its settings where a
    // system-wide install would.
    if (executablePath.empty()) {
        return ConfigHome() + "/velmora/velmora.ini";
    }
    const std::string beside = SettingsPathBeside(executablePath);
    const std::string besideFolder = FolderOfPath(beside);
    const std::string folder = besideFolder.empty() ? "." : besideFolder;
    const bool writable = Exists(beside) ? CanWrite(beside) : CanWrite(folder);
    if (writable) {
        return beside;
    }
    return ConfigHome() + "/velmora/" + NameOfFile(beside);
}

} // namespace velmora
