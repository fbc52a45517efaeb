// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/IniText.h"

#include <charconv>
#include <climits>
#include <vector>

namespace velmora {

namespace {

// Looks up and edits single keys in the text of a settings file without rebuilding it. SplitLines
// records each line as offsets, ParseLine classifies one line, and FindKey combines them to locate
// a section and key. IniValue decodes what FindKey located, while SetIniValue overwrites just that
// value or inserts new lines. Offsets and name views refer to the text as it was split, so they
// must not be used after an edit.
constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds only A to Z, so the result does not depend on the locale and the bytes of
        // non-ASCII names must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool HoldsLineBreakOrNul(std::string_view text) {
    // The explicit length 3 keeps the NUL in the set; without it the literal would end there.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool HasBlankEdge(std::string_view text) {
    return !text.empty() && (kBlanks.find(text.front()) != std::string_view::npos ||
                             kBlanks.find(text.back()) != std::string_view::npos);
}

bool IsQuoted(std::string_view text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// A name that reads back as itself and cannot be taken for another kind of line.
bool IsValidSection(std::string_view section) {
    return !HoldsLineBreakOrNul(section) && !HasBlankEdge(section) &&
           section.find(']') == std::string_view::npos;
}

bool IsValidKey(std::string_view key) {
    return !key.empty() && !HoldsLineBreakOrNul(key) && !HasBlankEdge(key) &&
           key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';';
}

std::string EncodeValue(std::string_view value) {
    // A value already in quotes needs a second pair, because DecodeValue strips one: "a" is stored
    // as ""a"" and reads back as "a".
    if (HasBlankEdge(value) || IsQuoted(value)) {
        return '"' + std::string(value) + '"';
    }
    return std::string(value);
}

std::string DecodeValue(std::string_view stored) {
    stored = Trim(stored);
    if (IsQuoted(stored)) {
        stored = stored.substr(1, stored.size() - 2);
    }
    return std::string(stored);
}

// One line of the file: [begin, contentEnd) is its text, [contentEnd, end) its
// line break ("\n", "\r\n" or nothing for a last line without one).
struct Line {
    std::size_t begin;
    std::size_t contentEnd;
    std::size_t end;
};

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    // A UTF-8 byte order mark that an editor put in front stays where it is
    // and is no part of the first line.
    std::size_t begin = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (begin < text.size()) {
        const auto newline = text.find('\n', begin);
        const std::size_t end = newline == std::string::npos ? text.size() : newline + 1;
        std::size_t contentEnd = newline == std::string::npos ? text.size() : newline;
        // The check against begin keeps an empty line from looking at a byte in front of it.
        if (contentEnd > begin && text[contentEnd - 1] == '\r') {
            --contentEnd;
        }
        lines.push_back({begin, contentEnd, end});
        begin = end;
    }
    return lines;
}

enum class LineKind { Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;      // section or key name
    std::size_t valueBegin = 0; // for a key: offset in the file just behind '='
};

ParsedLine ParseLine(const std::string& text, const Line& line) {
    const std::string_view content(text.data() + line.begin, line.contentEnd - line.begin);
    const std::string_view trimmed = Trim(content);
    ParsedLine parsed;
    if (trimmed.empty() || trimmed.front() == ';') {
        return parsed;
    }
    if (trimmed.front() == '[') {
        const auto close = trimmed.find(']');
        parsed.kind = LineKind::Section;
        // A header without "]" takes the rest of the line as its name, so "[Main" opens Main.
        parsed.name = Trim(trimmed.substr(
            1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return parsed;
    }
    // Searches the untrimmed content, so that the position can be added to line.begin: for "Vol=5"
    // at offset 10, '=' is at 3 and the value begins at 14. Only the first '=' splits, so a value
    // may contain more of them.
    const auto equals = content.find('=');
    if (equals == std::string_view::npos) {
        return parsed;
    }
    parsed.kind = LineKind::Key;
    parsed.name = Trim(content.substr(0, equals));
    parsed.valueBegin = line.begin + equals + 1;
    return parsed;
}

// Where a key stands in the file: the first section of that name, and in it
// the first line of that key. Indices are into the line list; -1 when absent.
struct KeyPlace {
    int sectionLine = -1;
    int lastEntryLine = -1; // last non-blank line of the section (its header if none)
    int keyLine = -1;
    std::size_t valueBegin = 0;
};

KeyPlace FindKey(const std::string& text, const std::vector<Line>& lines, std::string_view section,
                 std::string_view key) {
    KeyPlace place;
    for (int i = 0; i < int(lines.size()); ++i) {
        const ParsedLine parsed = ParseLine(text, lines[i]);
        if (parsed.kind == LineKind::Section) {
            // The next header ends the search, even if it repeats the same name; keys under a
            // repeated section are not found.
            if (place.sectionLine >= 0) {
                break;
            }
            if (SameName(parsed.name, section)) {
                place.sectionLine = place.lastEntryLine = i;
            }
            continue;
        }
        if (place.sectionLine < 0) {
            continue;
        }
        // Comments count as entries but blank lines do not, so a new key goes above the blank
        // lines that separate this section from the next.
        if (!Trim(std::string_view(text.data() + lines[i].begin,
                                   lines[i].contentEnd - lines[i].begin))
                 .empty()) {
            place.lastEntryLine = i;
        }
        // The scan goes on after a match, since lastEntryLine is still needed; the keyLine test
        // keeps the first of duplicate keys.
        if (parsed.kind == LineKind::Key && place.keyLine < 0 && SameName(parsed.name, key)) {
            place.keyLine = i;
            place.valueBegin = parsed.valueBegin;
        }
    }
    return place;
}

} // namespace

std::optional<int32_t> ParseIniInteger(std::string_view text) {
    text = Trim(text);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
        // from_chars accepts a minus in base 16 too, so "0x-5" would otherwise pass as -5.
        if (text.front() == '-' || text.front() == '+') {
            return std::nullopt;
        }
    } else if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // The plus is removed by hand because from_chars does not accept one; without this test
        // "+-5" would then read as -5.
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end must be reached, which refuses "12px". Parsing into 64 bits lets the range be
    // tested: "0xFFFFFFFF" is 4294967295, above INT32_MAX, and gives nothing rather than -1.
    if (error != std::errc() || end != text.data() + text.size() || value < INT32_MIN ||
        value > INT32_MAX) {
        return std::nullopt;
    }
    return int32_t(value);
}

std::optional<std::string> IniValue(const std::string& text, std::string_view section,
                                    std::string_view key) {
    const auto lines = SplitLines(text);
    const KeyPlace place = FindKey(text, lines, section, key);
    if (place.keyLine < 0) {
        return std::nullopt;
    }
    const Line& line = lines[std::size_t(place.keyLine)];
    return DecodeValue(
        std::string_view(text.data() + place.valueBegin, line.contentEnd - place.valueBegin));
}

bool SetIniValue(std::string& text, std::string_view section, std::string_view key,
                 std::string_view value) {
    // All checks come before the first edit, which is what leaves text unchanged on failure.
    if (!IsValidSection(section) || !IsValidKey(key) || HoldsLineBreakOrNul(value)) {
        return false;
    }
    const auto lines = SplitLines(text);
    // New lines follow the first line's style: a break of two bytes is "\r\n"; an empty text gets
    // "\n".
    const std::string lineBreak =
        !lines.empty() && lines[0].end - lines[0].contentEnd == 2 ? "\r\n" : "\n";
    const std::string stored = EncodeValue(value);
    const KeyPlace place = FindKey(text, lines, section, key);

    if (place.keyLine >= 0) {
        const Line& line = lines[std::size_t(place.keyLine)];
        // Replaces only what lies between '=' and the line break, so the key's spelling and the
        // break survive: "Vol = 5" set to 7 becomes "Vol =7".
        text.replace(place.valueBegin, line.contentEnd - place.valueBegin, stored);
        return true;
    }
    std::string entry = std::string(key) + "=" + stored + lineBreak;
    std::size_t at = text.size();
    if (place.sectionLine >= 0) {
        const Line& last = lines[std::size_t(place.lastEntryLine)];
        // Inserts behind the section's last non-blank line, or right behind its header when it has
        // no entries. A missing section goes to the end of the text instead.
        at = last.end;
    } else {
        std::string header = "[";
        header.append(section).append("]").append(lineBreak);
        entry = header + entry;
    }
    // A last line without its line break gets one before the new lines.
    if (at == text.size() && !text.empty() && text.back() != '\n') {
        entry = lineBreak + entry;
    }
    text.insert(at, entry);
    return true;
}

} // namespace velmora
