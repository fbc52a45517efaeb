// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The text of a private-profile file: "[Section]" lines open sections,
// "Key=Value" lines hold values. Section and key names match ignoring ASCII
// letter case; the first of duplicate sections or keys wins.
//
// Values are text of any bytes except line breaks and NUL, which would break
// the file's structure. A value with blanks at either end (or one that is
// itself wrapped in double quotes) is stored in double quotes, so that it
// reads back exactly; one pair of surrounding quotes is removed on reading,
// and blanks around names and values are ignored.

// A whole number as the store reads it: decimal with an optional sign, or
// hexadecimal after "0x"/"0X"; blanks around it are allowed. Anything else,
// and any number outside the signed 32-bit range, gives nothing.
std::optional<int32_t> ParseIniInteger(std::string_view text);

// The key's value in text; nothing when the key is missing.
std::optional<std::string> IniValue(const std::string& text, std::string_view section,
                                    std::string_view key);

// Changes the one key's line, or adds it (and its section) where it belongs;
// every other byte stays as it was. False, with text unchanged, for a section,
// key or value that would break the file's structure.
bool SetIniValue(std::string& text, std::string_view section, std::string_view key,
                 std::string_view value);

} // namespace velmora
