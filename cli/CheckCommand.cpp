// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CheckCommand.h"

#include "cli/CommandLine.h"
#include "cli/FailureText.h"
#include "cli/FaultText.h"
#include "cli/FileReading.h"
#include "cli/FlagText.h"
#include "cli/OrderedWork.h"
#include "cli/PathText.h"
#include "cli/ResultLines.h"
#include "cli/RunOutput.h"
#include "cli/SkipRule.h"
#include "engine/AudioFile.h"
#include "engine/ErrorCodes.h"
#include "engine/FlagNames.h"
#include "engine/FrameAudit.h"
#include "platform/StopSignals.h"

#include <memory>
#include <ostream>

namespace velmora {

namespace {

// Checks files frame by frame and turns each result into text or a JSON line. RunCheck spreads the
// files over its workers, each with an engine of its own, and CheckFile reads one file, audits its
// image and picks the form of the report. The helpers before it word parts of the same FrameAudit,
// once for people and once for JSON. Files that cannot be read or walked leave CheckFile early
// through the SkipRule instead. The reports then pass through RunOutput, which prints them and
// gives the exit status.
const char* ChecksumName(ChecksumState state) {
    switch (state) {
    case ChecksumState::Absent:
        return "absent";
    case ChecksumState::Valid:
        return "valid";
    case ChecksumState::Invalid:
        return "invalid";
    case ChecksumState::Unknown:
        return "unknown";
    }
    return "";
}

// These strings are the values of walk_end in the JSON output, so renaming one changes what
// scripts read. The return after the switch is reached only by a value that matches no enumerator.
const char* WalkEndName(WalkEnd end) {
    switch (end) {
    case WalkEnd::AudioEnd:
        return "audio_end";
    case WalkEnd::CutShort:
        return "cut_short";
    case WalkEnd::LostSync:
        return "lost_sync";
    case WalkEnd::BadFrame:
        return "bad_frame";
    }
    return "";
}

// An empty result means the walk reached the end of the audio, and AuditText then leaves the part
// out. With LostSync and a stopOffset of 1254 the text is "the stream breaks at byte 1254 (no
// frame sync)".
std::string WalkEndText(const FrameAudit& audit) {
    const std::string at = " at byte " + std::to_string(audit.walk.stopOffset);
    switch (audit.walk.end) {
    case WalkEnd::AudioEnd:
        return {};
    case WalkEnd::CutShort:
        return "the last frame is cut short" + at;
    case WalkEnd::LostSync:
        return "the stream breaks" + at + " (no frame sync)";
    case WalkEnd::BadFrame:
        return "the walk stops" + at +
               " (a frame without a length: free format, a forbidden "
               "bitrate or a reserved field)";
    }
    return {};
}

// "original Yes" when every audio frame agrees, else "original Yes 1200, No 34".
template <size_t N>
std::string CountText(const char* name, const std::array<int64_t, N>& counts,
                      const std::array<const char*, N>& names) {
    std::string text = name;
    // Counts how many different values occur, not how many frames. With a single value its count
    // is left out, as all audio frames share it.
    int present = 0;
    for (int64_t count : counts) {
        present += count > 0 ? 1 : 0;
    }
    // The first value follows the name after a space and later ones after a comma. Values come in
    // index order, not by size: names a and b with counts {34, 1200} give " a 34, b 1200", and {0,
    // 1200} gives " b".
    const char* separator = " ";
    for (size_t value = 0; value < N; ++value) {
        if (counts[value] > 0) {
            text += separator;
            text += names[value];
            if (present > 1) {
                text += ' ';
                text += std::to_string(counts[value]);
            }
            separator = ", ";
        }
    }
    return text;
}

// Faults are joined in the fixed order of the calls below, such as "mixed flags, gaps". CheckFile
// takes the tally and the failed state from audit.Healthy() and not from this text, so a new kind
// of fault has to be considered in both places.
std::string Verdict(const FrameAudit& audit) {
    std::string verdict;
    auto add = [&verdict](bool fault, const char* text) {
        if (fault) {
            verdict += (verdict.empty() ? "" : ", ") + std::string(text);
        }
    };
    add(audit.MixedFlags(), "mixed flags");
    add(audit.BadChecksums(), "bad checksums");
    add(!audit.walk.gaps.empty(), "gaps");
    add(audit.walk.end == WalkEnd::CutShort, "cut short");
    add(audit.walk.end == WalkEnd::LostSync || audit.walk.end == WalkEnd::BadFrame,
        "broken stream");
    return verdict.empty() ? "OK" : verdict;
}

// "2 gaps (192 bytes), the first at byte 83400"
std::string GapsText(const std::vector<StreamGap>& gaps) {
    // The list must not be empty, because front() is read below; AuditText checks that before it
    // calls.
    int64_t bytes = 0;
    for (const StreamGap& gap : gaps) {
        bytes += gap.length;
    }
    return std::to_string(gaps.size()) + (gaps.size() == 1 ? " gap (" : " gaps (") +
           std::to_string(bytes) + (bytes == 1 ? " byte)" : " bytes)") + ", the first at byte " +
           std::to_string(gaps.front().offset);
}

// Each fault on a line of its own, under the file's line.
std::string FaultLines(const FrameAudit& audit) {
    std::string text;
    for (const StreamFault& fault : audit.faults) {
        text += "  " + FaultText(fault, audit) + '\n';
    }
    // moreFaults counts faults beyond the ones held in audit.faults, so the total is the sum of
    // both.
    if (audit.moreFaults > 0) {
        text += "  and " + std::to_string(audit.moreFaults) +
                (audit.moreFaults == 1 ? " more fault\n" : " more faults\n");
    }
    return text;
}

// Builds one line whose optional parts each bring their own leading "; ", so leaving one out needs
// no change to its neighbours. Only the verbose form adds the indented fault lines after it.
std::string AuditText(const std::string& path, const FrameAudit& audit, bool verbose) {
    std::string text =
        PathForText(path) + ": " + Verdict(audit) + "; " + std::to_string(audit.frames) + " frames";
    if (const char* tag = TagFrameName(audit.tagFrame)) {
        text += std::string(" (") + tag + " tag frame first)";
    }
    // Without audio frames every count is zero, and CountText would return bare flag names with no
    // value.
    if (audit.AudioFrames() > 0) {
        text += "; " + CountText("private", audit.privateCounts, kNoYesNames) + "; " +
                CountText("original", audit.originalCounts, kNoYesNames) + "; " +
                CountText("copyright", audit.copyrightCounts, kNoYesNames) + "; " +
                CountText("emphasis", audit.emphasisCounts, kEmphasisNames);
    }
    if (audit.protectedFrames > 0) {
        text += "; frame CRCs: " + std::to_string(audit.validCrcs) + " of " +
                std::to_string(audit.protectedFrames) + " valid";
    }
    if (audit.lameTagCrc != ChecksumState::Absent) {
        text += std::string("; LAME tag CRC ") + ChecksumName(audit.lameTagCrc) + ", music CRC " +
                ChecksumName(audit.lameMusicCrc);
    }
    if (!audit.walk.gaps.empty()) {
        text += "; " + GapsText(audit.walk.gaps);
    }
    if (const std::string end = WalkEndText(audit); !end.empty()) {
        text += "; " + end;
    }
    return text + '\n' + (verbose ? FaultLines(audit) : std::string());
}

// Unlike CountText this keeps the zero counts, so the position in the array always tells the
// value: {0, 1200} is written as [0,1200].
template <size_t N> nlohmann::ordered_json Counts(const std::array<int64_t, N>& counts) {
    return nlohmann::ordered_json(counts);
}

// An ordered_json keeps its keys in the order of insertion, so the order of these assignments is
// the order in the output line.
nlohmann::ordered_json AuditJson(const std::string& path, const FrameAudit& audit) {
    nlohmann::ordered_json line = ResultJson(path, {}, std::nullopt);
    line["healthy"] = audit.Healthy();
    line["frames"] = audit.frames;
    const char* tag = TagFrameName(audit.tagFrame);
    // A null pointer must not be turned into a JSON string, so a missing tag name becomes JSON
    // null here.
    line["tag_frame"] = tag != nullptr ? nlohmann::ordered_json(tag) : nullptr;
    line["tag_frame_flags"] =
        audit.tagFrameHeader ? FlagsJson(*audit.tagFrameHeader) : nlohmann::ordered_json();
    line["audio_frames"] = audit.AudioFrames();
    line["mixed_flags"] = audit.MixedFlags();
    line["counts"] = {{"private", Counts(audit.privateCounts)},
                      {"original", Counts(audit.originalCounts)},
                      {"copyright", Counts(audit.copyrightCounts)},
                      {"emphasis", Counts(audit.emphasisCounts)}};
    line["crc"] = {{"protected", audit.protectedFrames},
                   {"valid", audit.validCrcs},
                   {"invalid", audit.invalidCrcs}};
    line["lame_tag_crc"] = ChecksumName(audit.lameTagCrc);
    line["lame_music_crc"] = ChecksumName(audit.lameMusicCrc);
    line["walk_end"] = WalkEndName(audit.walk.end);
    line["stop_offset"] = audit.walk.stopOffset;
    AddGapsJson(line, audit.walk.gaps);
    // Starts as an explicit array so that a file without faults gives [] and not null.
    nlohmann::ordered_json faults = nlohmann::ordered_json::array();
    for (const StreamFault& fault : audit.faults) {
        faults.push_back(FaultJson(fault));
    }
    line["faults"] = faults;
    line["faults_more"] = audit.moreFaults;
    return line;
}

// A stream whose first frame has no length (free format with no next frame
// of its stream) cannot be walked.
bool Unwalkable(const FrameAudit& audit) {
    // When the walk meets a bad frame after further frames, the audit is still reported, with the
    // verdict "broken stream".
    return audit.walk.end == WalkEnd::BadFrame && audit.frames == 1;
}

// Gives back either the SkipRule's report, for a file that could not be read or walked, or a
// report on the finished audit. The engine keeps the image on return; RunCheck releases it.
FileReport CheckFile(AudioFile& engine, const std::string& path, const FoundFiles& found,
                     const CommandLine& command, const SkipRule& skip) {
    RewriteResult read = ReadAudioFile(engine, path, false, &found);
    FrameAudit audit;
    if (read.ok()) {
        // The span does not own the bytes, so the audit has to be done before the engine's image
        // is released.
        const std::span<const uint8_t> image = engine.ImageBytes();
        if (image.empty()) {
            read.outcome = RewriteOutcome::CannotOpen;
            read.errorCode = ErrorCodes::kCannotRead;
        } else {
            audit = AuditFrames(image, engine.FirstFrameOffset(), engine.AudioLength(),
                                engine.LeadingJunk());
        }
        // The outcome is tested again because the empty image above has changed it and left the
        // audit at its defaults.
        if (read.ok() && Unwalkable(audit)) {
            read.outcome = RewriteOutcome::NotSupported;
            // The condition runs first, so ErrorCode() is read after the call to GetFrameLength. A
            // header that does give a length is reported as a bad bitrate instead.
            read.errorCode = engine.GetFrameLength(engine.Header()) == 0 ? engine.ErrorCode()
                                                                         : ErrorCodes::kBadBitrate;
        }
    }
    if (!read.ok()) {
        return skip.Report(path, read, command.json, command.verbosity == Verbosity::Quiet);
    }
    FileReport report;
    const bool healthy = audit.Healthy();
    report.failed = !healthy;
    // These names must be among those passed to Summary in RunCheck.
    report.tally = healthy ? "healthy" : "faulty";
    // JSON is written whatever the verbosity, while in text form a quiet run still prints the
    // faulty files.
    if (command.json) {
        report.out = JsonLine(AuditJson(path, audit));
    } else if (command.verbosity != Verbosity::Quiet || !healthy) {
        report.out = AuditText(path, audit, command.verbosity == Verbosity::Verbose);
    }
    return report;
}

} // namespace

int RunCheck(const CommandLine& command, const std::vector<std::string>& files,
             const FoundFiles& found, const SkipRule& skip, std::ostream& out, std::ostream& err) {
    // The worker number indexes this list, so its size must match the job count given to
    // RunInOrder. No two workers share an engine.
    std::vector<std::unique_ptr<AudioFile>> engines;
    for (int i = 0; i < command.jobs; ++i) {
        engines.push_back(std::make_unique<AudioFile>());
    }
    RunOutput output(out, err, files.size(), command.verbosity == Verbosity::Quiet);
    if (!files.empty()) {
        output.Working(0, files.front());
    }
    RunInOrder<FileReport>(
        files.size(), static_cast<size_t>(command.jobs),
        [&](size_t worker, size_t item) {
            FileReport report = CheckFile(*engines[worker], files[item], found, command, skip);
            // The report holds its own text, so the image can go now rather than stay in memory
            // until this worker's next file.
            engines[worker]->ReleaseImage();
            return report;
        },
        [&](size_t item, FileReport& report) {
            output.Emit(report);
            if (item + 1 < files.size()) {
                output.Working(item + 1, files[item + 1]);
            }
            return true;
        },
        [] { return StopSignals::Requested() != 0; });
    // A stopped run ends here without a summary. SIGINT, which is 2, gives 130, and SIGTERM, which
    // is 15, gives 143.
    if (const int signal = StopSignals::Requested(); signal != 0) {
        output.Interrupted();
        return 128 + signal;
    }
    output.Summary({"healthy", "faulty", "skipped", "failed"});
    return output.Status();
}

} // namespace velmora
