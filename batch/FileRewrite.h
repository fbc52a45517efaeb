// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileAccess.h"

class AudioFile;

// The messages of a file that fails in a batch.
inline constexpr const char* kCannotOpenMessage = "Cannot open the file.";
inline constexpr const char* kNotSupportedMessage = "This file format is not supported.";
inline constexpr const char* kCannotRewriteMessage = "Cannot rewrite MPEG/Audio headers.";

// What the batch does to each file; the fields carry the names of the
// multiple-file window's settings. A flag is written only when switched on,
// and then with its index as value: 0 or 1, 0 to 3 for the emphasis. An index
// out of range leaves that flag as it is.
struct RewriteChoices {
    bool Private = false;
    int32_t PrivateIndex = 0;
    bool Original = false;
    int32_t OriginalIndex = 0;
    bool Copyrighted = false;
    int32_t CopyrightedIndex = 0;
    bool Emphasis = false;
    int32_t EmphasisIndex = 0;
    // true: the first frame header only; false: every frame header.
    bool FirstFrameOnly = false;
    // true: the file's times are put back after saving.
    bool NotUpdateTimeStamp = false;
};

enum class RewriteOutcome { Rewritten, CannotOpen, NotSupported, CannotRewrite };

struct RewriteResult {
    RewriteOutcome outcome = RewriteOutcome::Rewritten;
    // Empty on success, else one of the three messages above.
    std::string message;
    // The engine's ErrorCode when the engine failed; none when the open test
    // or putting the times back failed.
    std::optional<int32_t> errorCode;

    bool ok() const { return outcome == RewriteOutcome::Rewritten; }
};

// Rewrites one file with the engine the caller owns and reuses: the open test
// and the file's times, load, first header, the chosen flags, then RewriteFile.
RewriteResult RewriteOneFile(AudioFile& engine, const std::string& path,
                             const RewriteChoices& choices);

// Writes the changes pending in the engine into the first or every frame
// header, saves the image over path and, when asked, puts the times back.
// Fails with kCannotRewriteMessage when the write or the save fails, or when
// the file cannot be opened again for its times (it holds its new flags all
// the same).
RewriteResult RewriteFile(AudioFile& engine, const std::string& path, const FileTimes& times,
                          bool firstFrameOnly, bool notUpdateTimeStamp);
