// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileRestore.h"

#include "cli/FailureText.h"
#include "cli/FileReading.h"
#include "engine/AudioFile.h"
#include "engine/ErrorCodes.h"

namespace velmora {

namespace {

// Puts one file back to the flags it held before a run, on one engine: load the file, write the
// recorded flags into the engine's image, then save that image. A failed step ends the work there,
// so a refusal in the first two leaves the file unwritten. Fail() leaves written false,
// framesChanged 0 and now empty.
FileRestoreResult Fail(std::string error) {
    FileRestoreResult result;
    result.outcome = FileRestoreOutcome::Failed;
    result.error = std::move(error);
    return result;
}

} // namespace

FileRestoreResult RestoreFile(AudioFile& engine, const JournalRun& run, const JournalFile& file) {
    FileRestoreResult result;
    if (file.restored) {
        result.outcome = FileRestoreOutcome::AlreadyRestored;
        return result;
    }
    const RewriteResult read = ReadAudioFile(engine, file.path, true);
    if (!read.ok()) {
        return Fail(FailureText(read));
    }
    if (!engine.WriteFrameFlags(file.runs, run.asked, !run.firstFrameOnly)) {
        if (engine.ErrorCode() == ErrorCodes::kFramesDiffer) {
            return Fail("changed since the run; not put back");
        }
        RewriteResult refused;
        refused.outcome = engine.ErrorCode() == ErrorCodes::kNotMpegAudio
                              ? RewriteOutcome::NotSupported
                              : RewriteOutcome::CannotRewrite;
        refused.errorCode = engine.ErrorCode();
        refused.reason = engine.ErrorReason();
        return Fail(FailureText(refused));
    }
    result.framesChanged = engine.HeadersChanged();
    // Returning before the save leaves written false and now empty, which tells this case from a
    // real restore.
    if (!engine.ImageChanged()) {
        result.outcome = FileRestoreOutcome::NothingToPutBack;
        return result;
    }
    const RewriteResult saved = SaveRewrite(engine, file.path, file.before.modified);
    result.written = saved.ok();
    if (result.written) {
        result.now = FileIdentity::Of(engine.FileStamp());
    }
    // Tested before ok() because the old bytes are back here: the outcome is Failed, yet written
    // stays true and now goes along, both of which Fail() would drop.
    if (saved.timeNotKept) {
        return {FileRestoreOutcome::Failed,
                "put back, but the modification time could not be: " + saved.reason,
                result.framesChanged, true, result.now};
    }
    if (!saved.ok()) {
        return Fail(FailureText(saved));
    }
    return result;
}

} // namespace velmora
