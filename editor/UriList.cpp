// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/UriList.h"

#include <cctype>
#include <optional>

namespace velmora {

namespace {

// Turns the text of a dropped URI list into local paths. LocalPathsFromUriList cuts the text into
// lines, LocalPath strips scheme and host from each candidate, and PercentDecoded turns the rest
// into bytes, reading escapes through HexValue. A line that fails a check gives nullopt and is
// skipped, so one bad entry does not cost the others.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Only text is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs both hex digits: "%41" becomes 'A' (4 * 16 + 1 = 65), while "%zz" or a
        // final "%4" stays as written.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            bytes.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    // Checked after decoding, so that a NUL spelled "%00" is caught too.
    if (bytes.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> LocalPath(std::string_view uri) {
    constexpr std::string_view kScheme = "file:";
    if (!StartsWithNoCase(uri, kScheme)) {
        return std::nullopt;
    }
    uri.remove_prefix(kScheme.size());
    if (uri.substr(0, 2) == "//") {
        uri.remove_prefix(2);
        const size_t slash = uri.find('/');
        if (slash == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view host = uri.substr(0, slash);
        constexpr std::string_view kLocalhost = "localhost";
        // The sizes must match as well, or "localhost.example" would pass on its prefix.
        if (!host.empty() &&
            !(host.size() == kLocalhost.size() && StartsWithNoCase(host, kLocalhost))) {
            return std::nullopt;
        }
        uri.remove_prefix(slash);
    }
    if (uri.empty() || uri.front() != '/') {
        return std::nullopt;
    }
    return PercentDecoded(uri);
}

} // namespace

std::vector<std::string> LocalPathsFromUriList(std::string_view uriList) {
    std::vector<std::string> paths;
    while (!uriList.empty()) {
        const size_t end = uriList.find('\n');
        std::string_view line = uriList.substr(0, end);
        // Without a final newline the rest is the last line: npos + 1 would wrap to 0, remove
        // nothing and loop forever.
        uriList.remove_prefix(end == std::string_view::npos ? uriList.size() : end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (auto path = LocalPath(line)) {
            paths.push_back(std::move(*path));
        }
    }
    return paths;
}

} // namespace velmora
