// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FileRewrite.h"

#include "engine/AudioFile.h"
#include "engine/ErrorCodes.h"

namespace velmora {

namespace {

// Gives one file its new flags through the engine, in a fixed order: load, read the first header,
// record the choices, write the headers, save. The engine carries the loaded file and the recorded
// flags from one step to the next, so the steps must run on the same engine and in this order. The
// first step that fails ends the rewrite, and its result holds the message for the user beside the
// engine's own code and reason.
RewriteResult Failure(RewriteOutcome outcome, const char* message, std::optional<int32_t> errorCode,
                      std::string reason) {
    RewriteResult result;
    result.outcome = outcome;
    result.message = message;
    result.errorCode = errorCode;
    result.reason = std::move(reason);
    return result;
}

// Asked only after a save that failed. A file that was put back is told apart from one left
// untouched, and both from one that is partly rewritten.
FileLeft LeftBy(SaveState state) {
    switch (state) {
    case SaveState::PutBack:
        return FileLeft::NotChanged;
    case SaveState::Partly:
        return FileLeft::PartlyRewritten;
    case SaveState::Complete:
    case SaveState::Untouched:
        break;
    }
    return FileLeft::Untouched;
}

} // namespace

RewriteResult RewriteOneFile(AudioFile& engine, const std::string& path,
                             const RewriteChoices& choices, const FoundFiles* found) {
    // With found given, the file is opened through the record of the folder searches, otherwise by
    // its path. The batch hands in its own record.
    if (!(found != nullptr ? found->Load(engine, path, true) : engine.LoadFromFile(path, true))) {
        // The open test fails without an engine number, as it always did.
        const std::optional<int32_t> code = engine.ErrorCode() == ErrorCodes::kCannotOpen
                                                ? std::nullopt
                                                : std::optional<int32_t>(engine.ErrorCode());
        return Failure(RewriteOutcome::CannotOpen, kCannotOpenMessage, code, engine.ErrorReason());
    }
    if (!engine.ReadHeader()) {
        return Failure(RewriteOutcome::NotSupported, kNotSupportedMessage, engine.ErrorCode(),
                       engine.ErrorReason());
    }
    // A refused value records nothing, and the file is written all the same.
    ApplyChoices(engine, choices);
    return RewriteFile(engine, path, choices.firstFrameOnly, choices.keepTimeStamps);
}

// A flag that is not switched on gets no setter call, whatever its index holds. AskedValue in
// batch/FileFacts.cpp reads the same switches and indices to foretell the outcome, so the two must
// change together.
void ApplyChoices(AudioFile& engine, const RewriteChoices& choices) {
    if (choices.setPrivate) {
        engine.SetPrivate(choices.privateIndex);
    }
    if (choices.setOriginal) {
        engine.SetOriginal(choices.originalIndex);
    }
    if (choices.setCopyrighted) {
        engine.SetCopyright(choices.copyrightedIndex);
    }
    if (choices.setEmphasis) {
        engine.SetEmphasis(choices.emphasisIndex);
    }
}

RewriteResult RewriteFile(AudioFile& engine, const std::string& path, bool firstFrameOnly,
                          bool notUpdateTimeStamp) {
    const RewriteResult written = WriteHeaders(engine, firstFrameOnly);
    // Save is not reached when writing the headers failed.
    return written.ok() ? SaveRewrite(engine, path, notUpdateTimeStamp) : written;
}

RewriteResult WriteHeaders(AudioFile& engine, bool firstFrameOnly,
                           AudioFile::HeaderVisitor* visitor) {
    const bool written =
        firstFrameOnly ? engine.WriteFirstHeader(visitor) : engine.WriteAllHeaders(visitor);
    // A stream that turns out not to be MPEG audio gets the same outcome and message as a first
    // header that could not be read; any other failure here is a rewrite that did not work.
    if (!written && engine.ErrorCode() == ErrorCodes::kNotMpegAudio) {
        return Failure(RewriteOutcome::NotSupported, kNotSupportedMessage, engine.ErrorCode(),
                       engine.ErrorReason());
    }
    if (!written) {
        return Failure(RewriteOutcome::CannotRewrite, kCannotRewriteMessage, engine.ErrorCode(),
                       engine.ErrorReason());
    }
    return {};
}

RewriteResult SaveRewrite(AudioFile& engine, const std::string& path, bool notUpdateTimeStamp) {
    // The time handed on is the one noted when the engine loaded the file, so this engine must
    // still hold that load. Without a time, none is asked to be kept.
    return SaveRewrite(engine, path,
                       notUpdateTimeStamp ? std::optional(engine.LoadedLastWriteTime())
                                          : std::nullopt);
}

RewriteResult SaveRewrite(AudioFile& engine, const std::string& path,
                          std::optional<timespec> lastWrite) {
    const AudioFile::SaveResult saved = engine.Save(path, lastWrite);
    if (!saved.Saved()) {
        RewriteResult result = Failure(RewriteOutcome::CannotRewrite, kCannotRewriteMessage,
                                       engine.ErrorCode(), engine.ErrorReason());
        // Only a failed save sets this; failures in the earlier steps leave the field at its
        // default.
        result.left = LeftBy(saved.state);
        return result;
    }
    RewriteResult result;
    // The new flags are saved, so the result stays ok() and carries only the reason. A caller that
    // cares about the time must look at timeNotKept as well, as BatchRewrite::Run does when it
    // counts such a file as failed and supplies the message itself.
    if (saved.timeNotKept) {
        result.timeNotKept = true;
        result.reason = *saved.timeNotKept;
    }
    return result;
}

} // namespace velmora
