// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ShowCommand.h"

#include "cli/CommandLine.h"
#include "cli/FileReading.h"
#include "cli/FlagText.h"
#include "cli/PathText.h"
#include "cli/ResultLines.h"
#include "cli/RunOutput.h"
#include "cli/SkipRule.h"
#include "engine/AudioFile.h"
#include "engine/PlayedFrame.h"
#include "platform/StopSignals.h"

#include <ostream>

namespace velmora {

namespace {

using FrameHeader::Bytes;

// The flags players show: the first audio frame's after a tag frame, else the first frame's.
const Bytes& SeenFlags(const AudioFile& engine, const PlayedFrame& played) {
    return played.audioHeader ? *played.audioHeader : engine.Header();
}

// Puts the flags players see first, then the format of the first frame. With a tag frame in front,
// the two headers can differ, so the tag clause adds the first frame's own flags.
std::string SuccessText(const std::string& path, const AudioFile& engine, const PlayedFrame& played,
                        bool verbose) {
    const Bytes& first = engine.Header();
    std::string text =
        PathForText(path) + ": " + FlagsText(SeenFlags(engine, played)) + "; " + FormatText(first);
    if (const char* tag = TagFrameName(played.tagFrame)) {
        text += std::string("; ") + tag + " tag frame first";
        // With no audio frame after the tag, SeenFlags has already fallen back to the first
        // frame's flags, so they are not printed a second time.
        text += played.audioHeader ? ": " + FlagsText(first) : ", no audio frame after it";
    }
    if (verbose) {
        text += "; audio at byte " + std::to_string(engine.FirstFrameOffset()) + ", " +
                std::to_string(engine.AudioLength()) + " bytes";
    }
    return text + '\n';
}

// Gives the same facts as SuccessText, but with the offset and length whatever the verbosity, and
// with null where the text would leave a clause out.
nlohmann::ordered_json SuccessJson(const std::string& path, const AudioFile& engine,
                                   const PlayedFrame& played) {
    const Bytes& h = engine.Header();
    nlohmann::ordered_json line = ResultJson(path, {}, std::nullopt);
    line["flags"] = FlagsJson(SeenFlags(engine, played));
    line["first_frame"] = FlagsJson(h);
    line["version"] = VersionName(h);
    line["layer"] = FrameHeader::Layer(h);
    line["bitrate_kbps"] = FrameHeader::BitrateKbps(h);
    line["sample_rate"] = FrameHeader::SampleRate(h);
    line["padding"] = FrameHeader::Padding(h) ? 1 : 0;
    // Merges the first frame's flags into the top level of the object, beside the nested
    // "first_frame" that holds the same values. A key already set under the same name would be
    // overwritten.
    line.update(FlagsJson(h));
    line["found_bits"] = engine.FoundBits();
    line["first_frame_offset"] = engine.FirstFrameOffset();
    line["audio_length"] = engine.AudioLength();
    const char* tag = TagFrameName(played.tagFrame);
    // The key is there even without a tag frame, holding null, so readers need not test for its
    // presence.
    line["tag_frame"] = tag != nullptr ? nlohmann::ordered_json(tag) : nullptr;
    line["audio"] = played.audioHeader ? FlagsJson(*played.audioHeader) : nullptr;
    return line;
}

} // namespace

int RunShow(const CommandLine& command, const std::vector<std::string>& files,
            const FoundFiles& found, const SkipRule& skip, std::ostream& out, std::ostream& err) {
    const bool quiet = command.verbosity == Verbosity::Quiet;
    AudioFile engine;
    RunOutput output(out, err, files.size(), quiet);
    // The signal is looked at only between files, so a file once begun still gets its report. A
    // closed output pipe ends the loop the same way, since Emit requests SIGPIPE.
    for (size_t i = 0; i < files.size() && StopSignals::Requested() == 0; ++i) {
        const std::string& path = files[i];
        output.Working(i, path);
        const RewriteResult read = ReadAudioFile(engine, path, false, &found);
        if (!read.ok()) {
            // A format's lines are the user's own: a skipped file adds none.
            output.Emit(skip.Report(path, read, command.json, quiet || command.format));
            continue;
        }
        // Only the bytes from the first frame on are read: not the whole
        // file, nor the tags before the frame, which may hold pictures.
        const int32_t first = engine.FirstFrameOffset();
        // The range starts at the first frame, so the search starts at 0 within it rather than at
        // the frame's place in the file.
        PlayedFrame played =
            FindPlayedFrame(engine.ImageRange(first, kPlayedFrameReach), 0, engine.AudioLength());
        // Turns the offset within the range into one within the file: with the first frame at
        // 2048, an offset of 417 becomes 2465.
        played.audioOffset += first;
        FileReport report;
        // This word must be one of those passed to Summary below, or the files counted under it
        // would not be listed there.
        report.tally = "read";
        // JSON wins over a format, and both are printed even when quiet; quiet drops only the
        // plain text. The report is emitted even when empty, because Emit also does the counting.
        if (command.json) {
            report.out = JsonLine(SuccessJson(path, engine, played));
        } else if (command.format) {
            report.out = command.format->Render(
                {path, SeenFlags(engine, played), engine.Header(), played.tagFrame});
        } else if (!quiet) {
            report.out = SuccessText(path, engine, played, command.verbosity == Verbosity::Verbose);
        }
        output.Emit(report);
    }
    engine.ReleaseImage();
    // A signal decides the status even if files failed before it: SIGINT, which is 2, gives 130.
    if (const int signal = StopSignals::Requested(); signal != 0) {
        output.Interrupted();
        return 128 + signal;
    }
    output.Summary({"read", "skipped", "failed"});
    return output.Status();
}

} // namespace velmora
