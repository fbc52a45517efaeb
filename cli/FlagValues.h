// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace velmora {

// Flag values as users write them, in any letter case: a bit as 0/1, no/yes,
// off/on or false/true; the emphasis as 0 to 3, by name (none, 50/15,
// invalid or reserved, ccitt) or as the encoders' option spells it (n, 5, c).
std::optional<int> BitValue(const std::string& text);
std::optional<int> EmphasisValue(const std::string& text);

inline constexpr const char* kBitSpellings = "0|1|no|yes|off|on|false|true";
inline constexpr const char* kEmphasisSpellings = "0|1|2|3|none|50/15|invalid|reserved|ccitt|n|5|c";

} // namespace velmora
