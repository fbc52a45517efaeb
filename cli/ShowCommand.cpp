// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ShowCommand.h"

#include "cli/ResultLines.h"
#include "engine/FlagNames.h"
#include "engine/FrameHeader.h"
#include "engine/AudioFile.h"
#include "engine/TagFrame.h"
#include "batch/FileRewrite.h"
#include "engine/ErrorCodes.h"

#include <array>
#include <optional>
#include <ostream>

namespace {

using FrameHeader::Bytes;

// What players report: the header of the frame after an encoder's tag frame.
struct TagFrameFinding {
    const char* name = nullptr; // "Info", "Xing", "VBRI"; null without a tag frame
    std::optional<Bytes> audioHeader;
};

TagFrameFinding FindTag(AudioFile& engine) {
    const Bytes& first = engine.Header();
    const int32_t length = FrameHeader::FrameLength(first);
    if (length == 0) {
        return {};
    }
    // The first frame and the next header, counted from the first frame.
    const std::span<const uint8_t> frame = engine.ImageRange(engine.FirstFrameOffset(), length + 4);
    TagFrameFinding finding;
    finding.name = TagFrameName(FindTagFrame(frame, 0, length));
    if (finding.name == nullptr) {
        return {};
    }
    const int64_t next = length;
    if (next + 4 <= engine.AudioLength() && next + 4 <= static_cast<int64_t>(frame.size())) {
        const Bytes h{frame[next], frame[next + 1], frame[next + 2], frame[next + 3]};
        if (FrameHeader::HasSync(h)) {
            finding.audioHeader = h;
        }
    }
    return finding;
}

const char* VersionName(const Bytes& h) {
    switch (FrameHeader::Version(h)) {
    case MpegVersion::Mpeg1:
        return "1";
    case MpegVersion::Mpeg2:
        return "2";
    case MpegVersion::Mpeg25:
        return "2.5";
    }
    return "";
}

const char* YesNo(int bit) {
    return NoYesNames[bit != 0 ? 1 : 0];
}

// The names of the emphasis list of the windows.
const char* EmphasisName(int value) {
    return EmphasisNames[static_cast<size_t>(value & 3)];
}

std::string FlagsText(const Bytes& h) {
    return std::string("private ") + YesNo(FrameHeader::Private(h)) + ", original " +
           YesNo(FrameHeader::Original(h)) + ", copyright " + YesNo(FrameHeader::Copyright(h)) +
           ", emphasis " + EmphasisName(FrameHeader::Emphasis(h));
}

std::string HeaderText(const Bytes& h) {
    static constexpr std::array<const char*, 4> layers{"reserved layer", "Layer I", "Layer II",
                                                       "Layer III"};
    std::string text = std::string("MPEG-") + VersionName(h) + " " +
                       layers[static_cast<size_t>(FrameHeader::Layer(h))] + ", ";
    if (const int kbps = FrameHeader::BitrateKbps(h); kbps != 0) {
        text += std::to_string(kbps) + " kbit/s, ";
    } else {
        text += FrameHeader::Get(h, FrameHeader::kBitrateIndex) == 0 ? "free format, "
                                                                     : "invalid bitrate, ";
    }
    if (const int rate = FrameHeader::SampleRate(h); rate != 0) {
        text += std::to_string(rate) + " Hz, ";
    } else {
        text += "reserved sampling rate, ";
    }
    return text + FlagsText(h);
}

std::string SuccessText(const std::string& path, const AudioFile& engine,
                        const TagFrameFinding& tag) {
    std::string text = path + ": " + HeaderText(engine.Header());
    if (tag.name != nullptr) {
        text += std::string("; first frame is a tag frame (") + tag.name + "); ";
        text += tag.audioHeader ? "audio frames: " + FlagsText(*tag.audioHeader)
                                : std::string("no audio frame follows");
    }
    return text;
}

nlohmann::ordered_json FlagsJson(const Bytes& h) {
    return {{"private", FrameHeader::Private(h)},
            {"original", FrameHeader::Original(h)},
            {"copyright", FrameHeader::Copyright(h)},
            {"emphasis", FrameHeader::Emphasis(h)}};
}

nlohmann::ordered_json SuccessJson(const std::string& path, const AudioFile& engine,
                                   const TagFrameFinding& tag) {
    const Bytes& h = engine.Header();
    nlohmann::ordered_json line = ResultJson(path, {}, std::nullopt);
    line["version"] = VersionName(h);
    line["layer"] = FrameHeader::Layer(h);
    line["bitrate_kbps"] = FrameHeader::BitrateKbps(h);
    line["sample_rate"] = FrameHeader::SampleRate(h);
    line["padding"] = FrameHeader::Padding(h);
    line.update(FlagsJson(h));
    line["found_bits"] = engine.FoundBits();
    line["first_frame_offset"] = engine.FirstFrameOffset();
    line["audio_length"] = engine.AudioLength();
    line["tag_frame"] = tag.name != nullptr ? nlohmann::ordered_json(tag.name) : nullptr;
    line["audio"] = tag.audioHeader ? FlagsJson(*tag.audioHeader) : nullptr;
    return line;
}

// The read steps of a rewrite, without the write: the open test, the load and
// the first header. Empty message on success.
RewriteResult ReadFirstHeader(AudioFile& engine, const std::string& path) {
    // The load is the open test: a file it cannot open has no engine number.
    if (!engine.LoadFromFile(path)) {
        const bool opened = engine.ErrorCode() != ErrorCodes::CannotOpen;
        return {RewriteOutcome::CannotOpen, kCannotOpenMessage,
                opened ? std::optional<int32_t>(engine.ErrorCode()) : std::nullopt,
                engine.ErrorReason()};
    }
    if (!engine.ReadHeader()) {
        return {RewriteOutcome::NotSupported, kNotSupportedMessage, engine.ErrorCode(),
                engine.ErrorReason()};
    }
    return {};
}

} // namespace

int RunShow(const std::vector<std::string>& files, bool json, std::ostream& out) {
    AudioFile engine;
    int status = 0;
    for (const std::string& path : files) {
        const RewriteResult read = ReadFirstHeader(engine, path);
        if (!read.ok()) {
            status = 1;
            if (json) {
                WriteJsonLine(out, ResultJson(path, read.message, read.errorCode));
            } else {
                out << FailureText(path, read.message, read.errorCode) << '\n';
            }
            continue;
        }
        const TagFrameFinding tag = FindTag(engine);
        if (json) {
            WriteJsonLine(out, SuccessJson(path, engine, tag));
        } else {
            out << SuccessText(path, engine, tag) << '\n';
        }
    }
    engine.ReleaseImage();
    return status;
}
