// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FileRewrite.h"

#include "engine/AudioFile.h"

namespace {

RewriteResult Failure(RewriteOutcome outcome, const char* message,
                      std::optional<int32_t> errorCode) {
    return {outcome, message, errorCode};
}

} // namespace

RewriteResult RewriteOneFile(AudioFile& engine, const std::string& path,
                             const RewriteChoices& choices) {
    // The times are read whether or not they will be put back: this is also
    // the open test, which turns folders, FIFOs and devices away at once.
    const std::optional<FileTimes> times = ReadFileTimes(path);
    if (!times) {
        return Failure(RewriteOutcome::CannotOpen, kCannotOpenMessage, std::nullopt);
    }
    if (!engine.LoadFromFile(path)) {
        return Failure(RewriteOutcome::CannotOpen, kCannotOpenMessage, engine.ErrorCode());
    }
    if (!engine.ReadHeader()) {
        return Failure(RewriteOutcome::NotSupported, kNotSupportedMessage, engine.ErrorCode());
    }
    // A refused value records nothing, and the file is written all the same.
    if (choices.Private) {
        engine.SetPrivate(choices.PrivateIndex);
    }
    if (choices.Original) {
        engine.SetOriginal(choices.OriginalIndex);
    }
    if (choices.Copyrighted) {
        engine.SetCopyright(choices.CopyrightedIndex);
    }
    if (choices.Emphasis) {
        engine.SetEmphasis(choices.EmphasisIndex);
    }
    return RewriteFile(engine, path, *times, choices.FirstFrameOnly, choices.NotUpdateTimeStamp);
}

RewriteResult RewriteFile(AudioFile& engine, const std::string& path, const FileTimes& times,
                          bool firstFrameOnly, bool notUpdateTimeStamp) {
    const bool written = firstFrameOnly ? engine.WriteFirstHeader() : engine.WriteAllHeaders();
    if (!written || !engine.SaveToFile(path)) {
        return Failure(RewriteOutcome::CannotRewrite, kCannotRewriteMessage, engine.ErrorCode());
    }
    if (notUpdateTimeStamp && !RestoreFileTimes(path, times)) {
        return Failure(RewriteOutcome::CannotRewrite, kCannotRewriteMessage, std::nullopt);
    }
    return {};
}
