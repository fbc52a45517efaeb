// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniDocument.h"

#include "platform/WholeFile.h"

namespace velmora {

// Keeps a settings file's text in memory between one read and one replacement. Lookups and edits
// go through IniValue and SetIniValue on that text, and nothing reaches the disk before SaveTo. A
// failed read clears readable_, which makes each later write and save return false.
IniDocument IniDocument::FromFile(const std::string& path) {
    IniDocument document;
    if (ReadWholeFile(path, document.text_) == WholeFileRead::Failed) {
        document.text_.clear();
        document.readable_ = false;
    }
    return document;
}

int32_t IniDocument::ReadInteger(std::string_view section, std::string_view key,
                                 int32_t defaultValue) const {
    const std::optional<std::string> value = IniValue(text_, section, key);
    if (!value) {
        return defaultValue;
    }
    // A value that is present but no valid 32-bit number, such as "12px", also gives the default.
    return ParseIniInteger(*value).value_or(defaultValue);
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    return IniValue(text_, section, key).value_or(std::string(defaultValue));
}

bool IniDocument::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    return WriteString(section, key, std::to_string(value));
}

bool IniDocument::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    if (!readable_ || !SetIniValue(text_, section, key, value)) {
        return false;
    }
    // Reached only after a successful edit, so a refused key or value does not mark the document.
    changed_ = true;
    return true;
}

bool IniDocument::SaveTo(const std::string& path) const {
    return readable_ && ReplaceWholeFile(path, text_);
}

} // namespace velmora
