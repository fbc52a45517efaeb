// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FlagValues.h"

#include <array>
#include <utility>

namespace velmora {

namespace {

// Maps the spellings of flag values to numbers. BitValue and EmphasisValue each pass a table to
// Find, which lowers the text with Lower and looks for a whole match, so "YES" gives 1 while "" or
// "yes " gives nullopt. Table names must therefore be in lower case.
std::string Lower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

template <size_t N>
std::optional<int> Find(const std::array<std::pair<const char*, int>, N>& names,
                        const std::string& text) {
    const std::string lower = Lower(text);
    for (const auto& [name, value] : names) {
        if (lower == name) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<int> BitValue(const std::string& text) {
    static constexpr std::array<std::pair<const char*, int>, 8> kNames{{
        {"0", 0},
        {"1", 1},
        {"no", 0},
        {"yes", 1},
        {"off", 0},
        {"on", 1},
        {"false", 0},
        {"true", 1},
    }};
    return Find(kNames, text);
}

std::optional<int> EmphasisValue(const std::string& text) {
    // The size must equal the number of rows: a spare slot would hold a null name, which Find
    // compares as a string. The number 5 is a spelling here, not a value, and gives 1.
    static constexpr std::array<std::pair<const char*, int>, 12> kNames{{
        {"0", 0},
        {"1", 1},
        {"2", 2},
        {"3", 3},
        {"none", 0},
        {"50/15", 1},
        {"invalid", 2},
        {"reserved", 2},
        {"ccitt", 3},
        {"n", 0},
        {"5", 1},
        {"c", 3},
    }};
    return Find(kNames, text);
}

} // namespace velmora
