// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FaultText.h"

#include "cli/FlagText.h"
#include "engine/FlagNames.h"
#include "engine/FlagRuns.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace velmora {

namespace {

using Kind = StreamFault::Kind;

// Describes stream faults as text for people (FaultText) and as JSON for programs (FaultJson,
// AddGapsJson). The text is put together from small helpers for frame range, play time and byte
// offset, in an order that depends on the kind of fault. Flags arrive packed in an int and are
// unpacked into header bytes, so that the FrameHeader getters and FlagsJson can read them. The
// names returned here are the JSON "kind" values, so changing one changes the output that programs
// read.
const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::MixedFlags:
        return "mixed_flags";
    case Kind::FrameCrc:
        return "frame_crc";
    case Kind::LameTagCrc:
        return "lame_tag_crc";
    case Kind::LameMusicCrc:
        return "lame_music_crc";
    case Kind::Gap:
        return "gap";
    case Kind::CutShort:
        return "cut_short";
    case Kind::LostSync:
        return "lost_sync";
    case Kind::NoLength:
        return "no_length";
    }
    return "";
}

// The header starts as zeros and gets nothing but what Unpack writes, so it serves for reading
// flags and not as a real frame's header.
FrameHeader::Bytes WithFlags(int flags) {
    FrameHeader::Bytes h{};
    FlagBits::Unpack(h, flags);
    return h;
}

// The fields in which flags differ from common: "original No, copyright Yes".
std::string DifferingFields(int flags, int common) {
    const FrameHeader::Bytes h = WithFlags(flags);
    const FrameHeader::Bytes c = WithFlags(common);
    std::string text;
    // The separator goes in front of every field but the first, so one differing field gives
    // "original No" with no stray comma.
    auto add = [&](const char* name, const std::string& value) {
        text += (text.empty() ? "" : ", ") + std::string(name) + " " + value;
    };
    // Each value written is the one in flags, never the one in common. To show both sides,
    // FaultText calls this twice with the arguments exchanged.
    if (FrameHeader::Private(h) != FrameHeader::Private(c)) {
        add("private", kNoYesNames[static_cast<size_t>(FrameHeader::Private(h))]);
    }
    if (FrameHeader::Original(h) != FrameHeader::Original(c)) {
        add("original", kNoYesNames[static_cast<size_t>(FrameHeader::Original(h))]);
    }
    if (FrameHeader::Copyright(h) != FrameHeader::Copyright(c)) {
        add("copyright", kNoYesNames[static_cast<size_t>(FrameHeader::Copyright(h))]);
    }
    if (FrameHeader::Emphasis(h) != FrameHeader::Emphasis(c)) {
        add("emphasis", kEmphasisNames[static_cast<size_t>(FrameHeader::Emphasis(h))]);
    }
    return text;
}

// "0:05.224": minutes, then seconds to the millisecond.
std::string PlayTime(double seconds) {
    // Rounding to whole milliseconds comes before the split, so that a carry reaches the minutes:
    // 59.9996 seconds becomes 60000 and prints "1:00.000", where rounding the seconds alone would
    // print "0:60.000".
    const auto millis = static_cast<int64_t>(std::llround(seconds * 1000));
    std::array<char, 32> text{};
    // Minutes are not folded into hours: 3600 seconds print as "60:00.000".
    std::snprintf(
        text.data(), text.size(), "%lld:%02lld.%03lld", static_cast<long long>(millis / 60000),
        static_cast<long long>(millis / 1000 % 60), static_cast<long long>(millis % 1000));
    return text.data();
}

std::string Byte(int64_t offset) {
    return "byte " + std::to_string(offset);
}

std::string Frames(const StreamFault& fault) {
    // A range is written only when lastFrame lies beyond frame; otherwise the fault is named by
    // its one frame.
    return fault.lastFrame > fault.frame
               ? "frames " + std::to_string(fault.frame) + "-" + std::to_string(fault.lastFrame)
               : "frame " + std::to_string(fault.frame);
}

// "frame 17 (0:00.418, byte 6672)"
std::string Place(const StreamFault& fault) {
    return Frames(fault) + " (" + PlayTime(fault.seconds) + ", " + Byte(fault.offset) + ")";
}

} // namespace

void AddGapsJson(nlohmann::ordered_json& line, const std::vector<StreamGap>& gaps) {
    // Made an array explicitly, so that a stream without gaps gives [] and not null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t i = 0; i < gaps.size() && i < kMostFaults; ++i) {
        // Each inner pair begins with a string, which makes the JSON library build an object here
        // and not a nested array.
        list.push_back({{"offset", gaps[i].offset}, {"bytes", gaps[i].length}});
    }
    line["gaps"] = list;
    // Counted from what was really listed, so it is 0 when all the gaps fit.
    line["gaps_more"] = gaps.size() - list.size();
}

std::string FaultText(const StreamFault& fault, const FrameAudit& audit) {
    const std::string length = std::to_string(fault.length);
    switch (fault.kind) {
    case Kind::MixedFlags:
        return Place(fault) + ": " + DifferingFields(fault.flags, audit.commonFlags) +
               "; most frames: " + DifferingFields(audit.commonFlags, fault.flags);
    case Kind::FrameCrc:
        return Place(fault) + ": frame CRC invalid";
    case Kind::LameTagCrc:
        return Frames(fault) + " (" + Byte(fault.offset) + "): LAME tag CRC invalid";
    case Kind::LameMusicCrc:
        return Frames(fault) + " (" + Byte(fault.offset) + "): LAME music CRC invalid";
    case Kind::Gap:
        // The offset is the gap's own, while the frame and the time name what follows it. LostSync
        // below is the reverse: its frame is the one before the unreadable bytes.
        return Byte(fault.offset) + ": a gap of " + length +
               (fault.length == 1 ? " byte" : " bytes") + " (junk or tags) before " +
               Frames(fault) + " (" + PlayTime(fault.seconds) + ")";
    case Kind::CutShort:
        return Place(fault) + ": cut short by the end of the audio, " + length +
               " bytes of it left";
    case Kind::LostSync:
        return Byte(fault.offset) + ": " + length + " bytes without frame sync after " +
               Frames(fault) + " (" + PlayTime(fault.seconds) + "), up to the end of the audio";
    case Kind::NoLength:
        return Place(fault) +
               ": no frame length (free format, a forbidden bitrate or a reserved field)";
    }
    return {};
}

nlohmann::ordered_json FaultJson(const StreamFault& fault) {
    // ordered_json keeps the order of insertion, so the order of these assignments is the order of
    // the keys in the output.
    nlohmann::ordered_json line;
    line["kind"] = KindName(fault.kind);
    line["frame"] = fault.frame;
    line["last_frame"] = fault.lastFrame;
    // Rounded to the millisecond, as PlayTime does, but kept a number: 0.05224 becomes 0.052.
    line["time"] = std::round(fault.seconds * 1000) / 1000;
    line["offset"] = fault.offset;
    line["bytes"] = fault.length;
    if (fault.kind == Kind::MixedFlags) {
        line["flags"] = FlagsJson(WithFlags(fault.flags));
    }
    return line;
}

} // namespace velmora
