// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FlagText.h"

#include "engine/FlagNames.h"

#include <array>

namespace velmora {

namespace {

// Turns the fields of one MPEG audio frame header into wording and into JSON. The functions read
// the header bytes afresh and keep nothing, so they can be called in any order. FlagsText words
// its bits through YesNo, while FlagsJson passes the numbers on.
const char* YesNo(int bit) {
    return kNoYesNames[bit != 0 ? 1 : 0];
}

} // namespace

const char* VersionName(const FrameHeader::Bytes& h) {
    switch (FrameHeader::Version(h)) {
    case MpegVersion::Mpeg1:
        return "1";
    case MpegVersion::Mpeg2:
        return "2";
    case MpegVersion::Mpeg25:
        return "2.5";
    }
    // Reached for a version that is none of the three; FormatText then starts with "MPEG- ".
    return "";
}

std::string FlagsText(const FrameHeader::Bytes& h) {
    return std::string("private ") + YesNo(FrameHeader::Private(h)) + ", original " +
           YesNo(FrameHeader::Original(h)) + ", copyright " + YesNo(FrameHeader::Copyright(h)) +
           ", emphasis " + kEmphasisNames[static_cast<size_t>(FrameHeader::Emphasis(h))];
}

nlohmann::ordered_json FlagsJson(const FrameHeader::Bytes& h) {
    return {{"private", FrameHeader::Private(h)},
            {"original", FrameHeader::Original(h)},
            {"copyright", FrameHeader::Copyright(h)},
            {"emphasis", FrameHeader::Emphasis(h)}};
}

std::string FormatText(const FrameHeader::Bytes& h) {
    // Indexed by layer number with 0 for reserved, not by the raw header bits, where 1 stands for
    // Layer III.
    static constexpr std::array<const char*, 4> kLayers{"reserved layer", "Layer I", "Layer II",
                                                        "Layer III"};
    std::string text = std::string("MPEG-") + VersionName(h) + " " +
                       kLayers[static_cast<size_t>(FrameHeader::Layer(h))] + ", ";
    if (const int kbps = FrameHeader::BitrateKbps(h); kbps != 0) {
        text += std::to_string(kbps) + " kbit/s, ";
    } else {
        // A rate of 0 has two causes, told apart by the raw index: 0 is free format, another one,
        // such as 15, is invalid.
        text += FrameHeader::Get(h, FrameHeader::kBitrateIndex) == 0 ? "free format, "
                                                                     : "invalid bitrate, ";
    }
    if (const int rate = FrameHeader::SampleRate(h); rate != 0) {
        text += std::to_string(rate) + " Hz";
    } else {
        text += "reserved sampling rate";
    }
    return text;
}

} // namespace velmora
