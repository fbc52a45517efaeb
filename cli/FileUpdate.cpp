// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileUpdate.h"

#include "cli/FailureText.h"
#include "cli/FaultText.h"
#include "cli/FileIdentity.h"
#include "cli/FileReading.h"
#include "cli/PathText.h"
#include "cli/ResultLines.h"
#include "cli/RunJournal.h"
#include "engine/AudioFile.h"
#include "engine/ErrorCodes.h"

#include <unistd.h>

namespace velmora {

namespace {

// What writing the asked flags changes, tallied from the old headers as the
// engine's write visits them.
class ChangePlan : public AudioFile::HeaderVisitor {
  public:
    explicit ChangePlan(const AskedFlags& asked) : asked_(asked) {}

    void Visit(const FrameHeader::Bytes& h) override {
        const int old = FlagBits::Pack(h);
        oldFlags.Add(old);
        if (asked_.ApplyTo(old) != old) {
            ++frames;
        }
    }

    int64_t frames = 0;   // frame headers that change
    FlagRunList oldFlags; // the old flags of every frame the write reaches

  private:
    AskedFlags asked_;
};

std::string Plural(int64_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Gaps named one by one in a line stop at this many.
constexpr size_t kGapsNamed = 5;

// "2 gaps of junk skipped at byte 83400, 166800"
std::string GapsText(const std::vector<StreamGap>& gaps) {
    std::string text =
        Plural(static_cast<int64_t>(gaps.size()), "gap") + " of junk skipped at byte";
    for (size_t i = 0; i < gaps.size() && i < kGapsNamed; ++i) {
        text += (i == 0 ? " " : ", ") + std::to_string(gaps[i].offset);
    }
    return text + (gaps.size() > kGapsNamed ? ", ..." : "");
}

std::string AbsolutePath(std::string path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    while (path.rfind("./", 0) == 0) {
        path.erase(0, path.find_first_not_of('/', 2));
    }
    std::string folder(4096, '\0');
    if (::getcwd(folder.data(), folder.size()) == nullptr) {
        return path;
    }
    folder.resize(folder.find('\0'));
    return folder + "/" + path;
}

} // namespace

AskedFlags AskedOf(const RewriteChoices& choices) {
    FrameHeader::Bytes values{};
    FrameHeader::Bytes mask{};
    auto ask = [&](bool on, FrameHeader::Field field, int32_t value, int all) {
        if (on) {
            FrameHeader::Put(values, field, value);
            FrameHeader::Put(mask, field, all);
        }
    };
    ask(choices.setPrivate, FrameHeader::kPrivate, choices.privateIndex, 1);
    ask(choices.setOriginal, FrameHeader::kOriginal, choices.originalIndex, 1);
    ask(choices.setCopyrighted, FrameHeader::kCopyright, choices.copyrightedIndex, 1);
    ask(choices.setEmphasis, FrameHeader::kEmphasis, choices.emphasisIndex, 3);
    return {FlagBits::Pack(mask), FlagBits::Pack(values)};
}

FileReport FileUpdate::Failure(const std::string& path, const RewriteResult& result) const {
    return Failure(path, FailureText(result), result.errorCode);
}

FileReport FileUpdate::Failure(const std::string& path, const std::string& text,
                               std::optional<int32_t> errorCode) const {
    return FailureReport(path, text, errorCode, options_.json);
}

FileReport FileUpdate::Run(AudioFile& engine, const std::string& path) const {
    const RewriteChoices& choices = options_.choices;
    // A dry run never writes, so it never asks to.
    const RewriteResult read = ReadAudioFile(engine, path, !options_.dryRun);
    if (!read.ok()) {
        return Failure(path, read);
    }
    // The file as loaded, from the descriptor the write will use.
    const FileIdentity loaded = FileIdentity::Of(engine.FileStamp());
    // A refused value records nothing; the parser lets none through.
    ApplyChoices(engine, choices);
    ChangePlan plan(AskedOf(choices));
    // The write changes the image only; the file waits for the save.
    const RewriteResult written = WriteHeaders(engine, choices.firstFrameOnly, &plan);
    if (!written.ok()) {
        if (engine.ErrorCode() == ErrorCodes::kCannotRead) {
            RewriteResult unread;
            unread.outcome = RewriteOutcome::CannotOpen;
            unread.message = kCannotOpenMessage;
            unread.errorCode = ErrorCodes::kCannotRead;
            unread.reason = engine.ErrorReason();
            return Failure(path, unread);
        }
        return Failure(path, written);
    }
    // What the write changed, LAME tag checksums included.
    const int64_t checksums = engine.ChecksumsChanged();

    // A file whose bytes would not change is not written: its time and its
    // place in backups stay as they were.
    std::string tally = "changed";
    if (!engine.ImageChanged()) {
        tally = "unchanged";
    } else if (options_.dryRun) {
        tally = "would change";
    } else {
        std::optional<int64_t> record;
        if (options_.journal != nullptr) {
            std::string error;
            record = options_.journal->RecordBefore(AbsolutePath(path), loaded,
                                                    plan.oldFlags.Runs(), error);
            if (!record) {
                return Failure(path, "not changed: " + error, std::nullopt);
            }
        }
        const RewriteResult result = SaveRewrite(engine, path, choices.keepTimeStamps);
        // A time that could not be put back, or a write that stopped part-way,
        // still leaves new flags in the file.
        const bool saved = result.ok() || result.left == FileLeft::PartlyRewritten;
        if (record && saved) {
            options_.journal->RecordAfter(*record, FileIdentity::Of(engine.FileStamp()));
        }
        if (!result.ok() || result.timeNotKept) {
            return Failure(path, result);
        }
    }

    std::string detail;
    if (tally != "unchanged") {
        detail = Plural(plan.frames, "frame header") + (tally == "changed" ? " rewritten" : "");
        if (checksums > 0) {
            detail += ", " + Plural(checksums, "checksum") + " updated";
        }
        if (!engine.Gaps().empty()) {
            detail += "; " + GapsText(engine.Gaps());
        }
    }
    FileReport report;
    report.tally = tally;
    if (options_.json) {
        nlohmann::ordered_json line = ResultJson(path, {}, std::nullopt);
        line["result"] = tally;
        line["frames_changed"] = plan.frames;
        line["checksums_updated"] = checksums;
        AddGapsJson(line, engine.Gaps());
        report.out = JsonLine(line);
    } else if (!options_.quiet) {
        const std::string word = tally == "changed" ? "OK" : tally;
        report.out = PathForText(path) + ": " + word +
                     (options_.verbose && !detail.empty() ? " (" + detail + ")" : "") + "\n";
    }
    return report;
}

} // namespace velmora
