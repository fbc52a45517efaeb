// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileUpdate.h"

#include "cli/FailureText.h"
#include "cli/FaultText.h"
#include "cli/FileIdentity.h"
#include "cli/FileReading.h"
#include "cli/PathText.h"
#include "cli/ResultLines.h"
#include "cli/RunJournal.h"
#include "cli/SkipRule.h"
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

// "2 gaps of junk skipped at byte 83400, 166800"; will is "" or " would be".
std::string GapsText(const std::vector<StreamGap>& gaps, const char* will) {
    std::string text =
        Plural(static_cast<int64_t>(gaps.size()), "gap") + " of junk" + will + " skipped at byte";
    for (size_t i = 0; i < gaps.size() && i < kGapsNamed; ++i) {
        text += (i == 0 ? " " : ", ") + std::to_string(gaps[i].offset);
    }
    return text + (gaps.size() > kGapsNamed ? ", ..." : "");
}

// The working folder, asked for once: velmora-cli never changes it, and a
// run records thousands of paths. Empty where it cannot be had.
const std::string& WorkingFolder() {
    static const std::string kFolder = [] {
        std::string text(4096, '\0');
        if (::getcwd(text.data(), text.size()) == nullptr) {
            return std::string();
        }
        text.resize(text.find('\0'));
        return text;
    }();
    return kFolder;
}

std::string AbsolutePath(std::string path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    while (path.rfind("./", 0) == 0) {
        path.erase(0, path.find_first_not_of('/', 2));
    }
    return WorkingFolder().empty() ? path : WorkingFolder() + "/" + path;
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
    if (options_.skip != nullptr) {
        return options_.skip->Report(path, result, options_.json, options_.quiet);
    }
    return Failure(path, FailureText(result), result.errorCode);
}

FileReport FileUpdate::Failure(const std::string& path, const std::string& text,
                               std::optional<int32_t> errorCode) const {
    return FailureReport(path, text, errorCode, options_.json);
}

PlannedUpdate FileUpdate::Plan(AudioFile& engine, const std::string& path) const {
    const RewriteChoices& choices = options_.choices;
    PlannedUpdate plan;
    // A dry run never writes, so it never asks to.
    const RewriteResult read = ReadAudioFile(engine, path, !options_.dryRun, options_.found);
    if (!read.ok()) {
        plan.report = Failure(path, read);
        return plan;
    }
    plan.loaded = FileIdentity::Of(engine.FileStamp());
    // A refused value records nothing; the parser lets none through.
    ApplyChoices(engine, choices);
    ChangePlan changes(AskedOf(choices));
    // The write changes the image only; the file waits for the save.
    const RewriteResult written = WriteHeaders(engine, choices.firstFrameOnly, &changes);
    if (!written.ok()) {
        if (engine.ErrorCode() == ErrorCodes::kCannotRead) {
            RewriteResult unread;
            unread.outcome = RewriteOutcome::CannotOpen;
            unread.message = kCannotOpenMessage;
            unread.errorCode = ErrorCodes::kCannotRead;
            unread.reason = engine.ErrorReason();
            plan.report = Failure(path, unread);
        } else {
            plan.report = Failure(path, written);
        }
        return plan;
    }
    plan.frames = changes.frames;
    // What the write changed, LAME tag checksums included.
    plan.checksums = engine.ChecksumsChanged();
    plan.gaps = engine.Gaps();
    // A file whose bytes would not change is not written: its time and its
    // place in backups stay as they were.
    if (!engine.ImageChanged()) {
        plan.report = Done(path, "unchanged", plan);
    } else if (options_.dryRun) {
        plan.report = Done(path, "would change", plan);
    } else {
        plan.write = true;
        plan.recordPath = AbsolutePath(path);
        plan.oldFlags = changes.oldFlags.Runs();
    }
    return plan;
}

FileReport FileUpdate::Save(AudioFile& engine, const std::string& path, const PlannedUpdate& plan,
                            std::optional<int64_t> record) const {
    return Saved(engine, path, plan, record,
                 SaveRewrite(engine, path, options_.choices.keepTimeStamps));
}

FileReport FileUpdate::SaveHeld(AudioFile& engine, const std::string& path,
                                const PlannedUpdate& plan, std::optional<int64_t> record) const {
    const RewriteResult result = SaveRewrite(engine, path, options_.choices.keepTimeStamps);
    // Refused before a byte was written, the file changed since its plan:
    // another entry of the run, a second name of the same file, may have
    // written it. Planned again, it may need nothing more, as when listed once.
    if (!result.ok() && result.left == FileLeft::Untouched &&
        result.reason == AudioFile::kChangedOnDisk) {
        return ReadAgainAndSave(engine, path, plan, record);
    }
    return Saved(engine, path, plan, record, result);
}

FileReport FileUpdate::Saved(const AudioFile& engine, const std::string& path,
                             const PlannedUpdate& plan, std::optional<int64_t> record,
                             const RewriteResult& result) const {
    // A time that could not be put back, or a write that stopped part-way,
    // still leaves new flags in the file; otherwise the file is as it was.
    const bool saved = result.ok() || result.left == FileLeft::PartlyRewritten;
    if (record && saved) {
        options_.journal->RecordAfter(*record, FileIdentity::Of(engine.FileStamp()));
    } else if (record) {
        options_.journal->RecordNotWritten(*record);
    }
    if (!result.ok() || result.timeNotKept) {
        return Failure(path, result);
    }
    return Done(path, "changed", plan);
}

FileReport FileUpdate::ReadAgainAndSave(AudioFile& engine, const std::string& path,
                                        const PlannedUpdate& plan,
                                        std::optional<int64_t> record) const {
    const PlannedUpdate again = Plan(engine, path);
    // The record holds the flags the file had when planned: only that file may be written.
    if (again.write && again.loaded.SameState(plan.loaded)) {
        return Save(engine, path, again, record);
    }
    if (record) {
        options_.journal->RecordNotWritten(*record);
    }
    return again.write ? Failure(path, AudioFile::kChangedOnDisk, ErrorCodes::kCannotWrite)
                       : again.report;
}

FileReport FileUpdate::Done(const std::string& path, const std::string& tally,
                            const PlannedUpdate& plan) const {
    std::string detail;
    if (tally != "unchanged") {
        detail = Plural(plan.frames, "frame header") + (tally == "changed" ? " rewritten" : "");
        const char* will = tally == "changed" ? "" : " would be";
        if (plan.checksums > 0) {
            detail += ", " + Plural(plan.checksums, "checksum") + will + " updated";
        }
        if (!plan.gaps.empty()) {
            detail += "; " + GapsText(plan.gaps, will);
        }
    }
    FileReport report;
    report.tally = tally;
    if (options_.json) {
        nlohmann::ordered_json line = ResultJson(path, {}, std::nullopt);
        line["result"] = tally;
        line["frames_changed"] = plan.frames;
        line["checksums_updated"] = plan.checksums;
        AddGapsJson(line, plan.gaps);
        report.out = JsonLine(line);
    } else if (!options_.quiet) {
        const std::string word = tally == "changed" ? "OK" : tally;
        report.out = PathForText(path) + ": " + word +
                     (options_.verbose && !detail.empty() ? " (" + detail + ")" : "") + "\n";
    }
    return report;
}

} // namespace velmora
