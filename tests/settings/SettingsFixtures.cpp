// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFixtures.h"

#include "platform/IniFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

// Gives the settings tests files read and written byte for byte, guards that change the
// environment or a folder and act again in their destructors, and a store in memory. The guards
// work through scope: the change holds from construction until the object goes away. The store
// logs requests and can be made to refuse writes, so a test can check both the order of keys and a
// pass that breaks off. A file that cannot be opened reads as empty text.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // old_ stays empty if the variable was not set, which lets the destructor tell unset from set
    // to an empty string.
    if (const char* old = std::getenv(name))
        old_ = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (old_)
        ::setenv(name_, old_->c_str(), 1);
    else
        ::unsetenv(name_);
}

UnwritableFolder::UnwritableFolder(std::string path) : path_(std::move(path)) {
    if (::geteuid() != 0) {
        ::chmod(path_.c_str(), 0555);
        return;
    }
    // Root passes permission bits; the immutable attribute stops it too.
    const std::string command = "chattr +i '" + path_ + "' 2>/dev/null";
    immutable_ = std::system(command.c_str()) == 0;
    if (!immutable_)
        reason_ = "running as root where chattr +i is not allowed";
}

UnwritableFolder::~UnwritableFolder() {
    if (immutable_) {
        const std::string command = "chattr -i '" + path_ + "'";
        if (std::system(command.c_str()) != 0)
            return;
    } else {
        ::chmod(path_.c_str(), 0755);
    }
}

int32_t MemoryStore::ReadInteger(std::string_view section, std::string_view key,
                                 int32_t defaultValue) const {
    // Logged before the lookup, so keys that are missing and fall back to the default are noted
    // too.
    reads.push_back(std::string(section) + "/" + std::string(key));
    const auto found = values.find({std::string(section), std::string(key)});
    if (found == values.end())
        return defaultValue;
    return ParseIniInteger(found->second).value_or(defaultValue);
}

std::string MemoryStore::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    reads.push_back(std::string(section) + "/" + std::string(key));
    const auto found = values.find({std::string(section), std::string(key)});
    return found == values.end() ? std::string(defaultValue) : found->second;
}

bool MemoryStore::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    // Goes through WriteString and so shares its write limit, count and log.
    return WriteString(section, key, std::to_string(value));
}

bool MemoryStore::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    // With a limit of 2, two writes succeed; the third and later ones return false and leave
    // count, log and values as they were.
    if (writesBeforeFailure && writes >= *writesBeforeFailure)
        return false;
    ++writes;
    written.push_back(std::string(section) + "/" + std::string(key));
    values[{std::string(section), std::string(key)}] = std::string(value);
    return true;
}

} // namespace velmora
