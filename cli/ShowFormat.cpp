// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ShowFormat.h"

#include "cli/FlagText.h"
#include "cli/PathText.h"
#include "engine/FlagNames.h"

#include <array>
#include <cstring>

namespace velmora {

namespace {

// Compiles a format text into pieces once and then renders them for each file. Parse gathers
// literal text, resolves escapes and accepts a code only if its letter is in this list, so Render
// has no error to report. Render joins the pieces in order and asks FieldText for the value behind
// each code. A new code therefore needs its letter here, a case in FieldText and a mention in
// Parse's error text.
constexpr const char* kFormatCodes = "fFpocePOCEvLrqQt";

std::string FlagWord(int bit) {
    return kNoYesNames[bit != 0 ? 1 : 0];
}

std::string EmphasisWord(const FrameHeader::Bytes& h) {
    return kEmphasisNames[static_cast<size_t>(FrameHeader::Emphasis(h))];
}

// The table is indexed by the layer's number, not by the raw header bits, with 0 standing for the
// reserved value.
std::string LayerWord(const FrameHeader::Bytes& h) {
    static constexpr std::array<const char*, 4> kLayers{"reserved", "I", "II", "III"};
    return kLayers[static_cast<size_t>(FrameHeader::Layer(h))];
}

// A bitrate of 0 covers two cases, which the raw index tells apart: index 0 is the free format,
// any other is invalid.
std::string BitrateWord(const FrameHeader::Bytes& h) {
    if (const int kbps = FrameHeader::BitrateKbps(h); kbps != 0) {
        return std::to_string(kbps);
    }
    return FrameHeader::Get(h, FrameHeader::kBitrateIndex) == 0 ? "free" : "invalid";
}

// 44100 gives "44.1", 48000 "48", 11025 "11.025".
std::string KilohertzWord(int hertz) {
    std::string text = std::to_string(hertz / 1000);
    // Adding 1000 and dropping the first digit keeps leading zeros: for 11025 the rest 25 becomes
    // 1025, then "025".
    std::string fraction = std::to_string(1000 + hertz % 1000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    // For 48000 the fraction "000" is stripped to nothing, so no point is written.
    return fraction.empty() ? text : text + "." + fraction;
}

std::string RateWord(const FrameHeader::Bytes& h, bool kilohertz) {
    const int hertz = FrameHeader::SampleRate(h);
    if (hertz == 0) {
        return "reserved";
    }
    return kilohertz ? KilohertzWord(hertz) : std::to_string(hertz);
}

// For the flags, a small letter reads the header players see and a capital the first frame's.
// Version, layer, bitrate and sampling rate come from the first frame, whichever case the letter
// has.
std::string FieldText(char code, const ShownFile& file) {
    switch (code) {
    case 'f':
        return PathForText(file.path);
    case 'F':
        return file.path;
    case 'p':
        return FlagWord(FrameHeader::Private(file.seen));
    case 'o':
        return FlagWord(FrameHeader::Original(file.seen));
    case 'c':
        return FlagWord(FrameHeader::Copyright(file.seen));
    case 'e':
        return EmphasisWord(file.seen);
    case 'P':
        return FlagWord(FrameHeader::Private(file.first));
    case 'O':
        return FlagWord(FrameHeader::Original(file.first));
    case 'C':
        return FlagWord(FrameHeader::Copyright(file.first));
    case 'E':
        return EmphasisWord(file.first);
    case 'v':
        return VersionName(file.first);
    case 'L':
        return LayerWord(file.first);
    case 'r':
        return BitrateWord(file.first);
    case 'q':
        return RateWord(file.first, true);
    case 'Q':
        return RateWord(file.first, false);
    case 't': {
        const char* tag = TagFrameName(file.tagFrame);
        // A null name must not reach the string constructor, so a file without a tag frame gives
        // "none".
        return tag != nullptr ? tag : "none";
    }
    default:
        return {};
    }
}

// The character an escape stands for, or none.
std::optional<char> EscapedChar(char letter) {
    switch (letter) {
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case '0':
        return '\0';
    case '\\':
        return '\\';
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<ShowFormat> ShowFormat::Parse(const std::string& text, std::string& error) {
    ShowFormat format;
    std::string literal;
    // Stores the literal text gathered so far as one piece, with code 0. Plain characters, escapes
    // and %% run together, so "%f: 100%%\n" gives two pieces: the code f and the text ": 100%"
    // with its line end.
    auto flush = [&] {
        if (!literal.empty()) {
            format.pieces_.push_back({0, literal});
            literal.clear();
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '%' && c != '\\') {
            literal += c;
            continue;
        }
        if (i + 1 == text.size()) {
            error = c == '%' ? "a lone % at the end; write %% for a percent sign"
                             : "a lone \\ at the end; write \\\\ for a backslash";
            return std::nullopt;
        }
        const char next = text[++i];
        if (c == '\\') {
            const std::optional<char> escaped = EscapedChar(next);
            // This tests whether there is a character, not its value, so the NUL that \0 gives is
            // accepted.
            if (!escaped) {
                error =
                    std::string("unknown escape \\") + next + "; the escapes are \\n \\t \\0 \\\\";
                return std::nullopt;
            }
            literal += *escaped;
        } else if (next == '%') {
            literal += '%';
        } else if (next != '\0' && std::strchr(kFormatCodes, next) != nullptr) {
            // The text before a code must be stored first, or the pieces would be out of order.
            // The condition above rules out NUL because strchr would find the list's own
            // terminator.
            flush();
            format.pieces_.push_back({next, {}});
        } else {
            // A letter that is not ASCII is named whole, not by its first byte.
            std::string code(1, next);
            // UTF-8 continuation bytes have 10 as their top bits. For é, the bytes C3 A9, the
            // second masks to 80 and is taken along.
            while (i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
                code += text[++i];
            }
            error = "unknown code %" + code +
                    "; the codes are %f %F %p %o %c %e %P %O %C %E %v %L %r %q %Q %t %%";
            return std::nullopt;
        }
    }
    // Text after the last code has not been stored yet.
    flush();
    return format;
}

std::string ShowFormat::Render(const ShownFile& file) const {
    std::string text;
    for (const Piece& piece : pieces_) {
        text += piece.code == 0 ? piece.text : FieldText(piece.code, file);
    }
    return text;
}

} // namespace velmora
