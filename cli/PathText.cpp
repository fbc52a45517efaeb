// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PathText.h"

#include <array>
#include <cstdint>

namespace velmora {

namespace {

// Turns path bytes into forms that text lines and JSON can carry, and reads them back. PathForText
// quotes a path for a text line when it holds a control character. For JSON, PutPath asks IsUtf8
// whether the path survives as it is and adds its Base64 form when it does not; PathOf reverses
// that through FromBase64. Both base64 directions share this digit table, where a digit's position
// is its value. The functions keep no state between calls.
constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Bytes in a sequence that starts with lead, 0 when lead cannot start one.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start overlong forms of
    // ASCII, so none of them may lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    // Leads above 0xF4 would code points past U+10FFFF.
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

} // namespace

std::string PathForText(const std::string& path) {
    bool plain = true;
    for (unsigned char c : path) {
        plain = plain && !IsControl(c);
    }
    // A path with quotes or backslashes but no control character comes back unquoted.
    if (plain) {
        return path;
    }
    // Inside $'...' a quote or backslash must be escaped too, or it would end the text or start an
    // escape. The name a, line end, b becomes $'a\nb'.
    std::string quoted = "$'";
    for (unsigned char c : path) {
        switch (c) {
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\'':
            quoted += "\\'";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        default:
            if (IsControl(c)) {
                static constexpr char kHex[] = "0123456789abcdef";
                quoted += "\\x";
                // Two digits, high half first: 0x1B becomes \x1b. Bytes from 0x80 up are not
                // control characters here and pass through unchanged.
                quoted += kHex[c >> 4];
                quoted += kHex[c & 0xF];
            } else {
                quoted += static_cast<char>(c);
            }
        }
    }
    return quoted + "'";
}

bool IsUtf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const int length = SequenceLength(bytes[i]);
        // The length check comes before the reads below, so a sequence cut off at the end is
        // refused without reading past the text.
        if (length == 0 || i + length > size) {
            return false;
        }
        for (int k = 1; k < length; ++k) {
            // A continuation byte has 10 as its top two bits.
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((bytes[i] == 0xE0 && bytes[i + 1] < 0xA0) ||
            (bytes[i] == 0xED && bytes[i + 1] > 0x9F) ||
            (bytes[i] == 0xF0 && bytes[i + 1] < 0x90) ||
            (bytes[i] == 0xF4 && bytes[i + 1] > 0x8F)) {
            return false;
        }
        i += static_cast<size_t>(length);
    }
    return true;
}

std::string Base64(const std::string& bytes) {
    std::string text;
    // Each started group of three bytes takes four digits: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes form 24 bits, read as four 6-bit digits. The single byte 0x4D gives
        // 0x4D0000, digits 19 and 16, and so TQ==.
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        const size_t left = bytes.size() - i;
        if (left > 1) {
            group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        }
        if (left > 2) {
            group |= static_cast<uint8_t>(bytes[i + 2]);
        }
        text += kBase64Digits[(group >> 18) & 63];
        text += kBase64Digits[(group >> 12) & 63];
        text += left > 1 ? kBase64Digits[(group >> 6) & 63] : '=';
        text += left > 2 ? kBase64Digits[group & 63] : '=';
    }
    return text;
}

std::optional<std::string> FromBase64(const std::string& text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::array<int, 256> values{};
    // -1 marks a byte that is no digit; 0 would not do, since it is the value of A.
    values.fill(-1);
    for (int i = 0; i < 64; ++i) {
        values[static_cast<unsigned char>(kBase64Digits[i])] = i;
    }
    std::string bytes;
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t group = 0;
        int padding = 0;
        for (size_t k = 0; k < 4; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            // Padding counts only in the last two places of the last group. Its zero bits keep the
            // group 24 bits wide: TQ== gives 0x4D0000 again, and one byte is taken from it.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++padding;
                group <<= 6;
                continue;
            }
            // A digit after padding is refused as well, so TQ=A gives none.
            if (values[c] < 0 || padding > 0) {
                return std::nullopt;
            }
            group = (group << 6) | static_cast<uint32_t>(values[c]);
        }
        bytes += static_cast<char>(group >> 16);
        if (padding < 2) {
            bytes += static_cast<char>((group >> 8) & 0xFF);
        }
        if (padding < 1) {
            bytes += static_cast<char>(group & 0xFF);
        }
    }
    return bytes;
}

void PutPath(nlohmann::ordered_json& line, const std::string& path) {
    if (IsUtf8(path)) {
        line["path"] = path;
        return;
    }
    // The replacement happens when the line is written out.
    line["path"] = path;
    // The path above still holds the stray bytes, so line must be dumped with the replace error
    // handler; the default one throws on them.
    line["path_bytes"] = Base64(path);
}

std::optional<std::string> PathOf(const nlohmann::json& object) {
    if (const auto bytes = object.find("path_bytes"); bytes != object.end() && bytes->is_string()) {
        // Bad base64 gives none rather than falling back to "path", whose replaced characters
        // could name another file.
        return FromBase64(bytes->get<std::string>());
    }
    if (const auto path = object.find("path"); path != object.end() && path->is_string()) {
        return path->get<std::string>();
    }
    return std::nullopt;
}

} // namespace velmora
