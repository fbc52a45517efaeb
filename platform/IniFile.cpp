// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniFile.h"

#include "platform/WholeFile.h"

#include <utility>

namespace velmora {

// Serves each read and write straight from the disk, holding only the path between calls. A write
// reads the whole file, edits the one key in memory and replaces the file, so several writes mean
// several replacements.
IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    std::string text;
    if (ReadWholeFile(path_, text) != WholeFileRead::Read) {
        return std::string(defaultValue);
    }
    return IniValue(text, section, key).value_or(std::string(defaultValue));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t defaultValue) const {
    // A "-" default cannot be a number, so it marks a missing key.
    return ParseIniInteger(ReadString(section, key, "-")).value_or(defaultValue);
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::string text;
    // Only Failed stops here: replacing a file whose content could not be read would lose its
    // other settings.
    if (ReadWholeFile(path_, text) == WholeFileRead::Failed) {
        return false;
    }
    // A refused edit short-circuits, so the file is not touched.
    return SetIniValue(text, section, key, value) && ReplaceWholeFile(path_, text);
}

} // namespace velmora
