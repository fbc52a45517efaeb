// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "batch/FoundFiles.h"
#include "engine/AudioFile.h"

namespace velmora {

// The messages of a file that fails in a batch.
inline constexpr const char* kCannotOpenMessage = "Cannot open the file.";
inline constexpr const char* kNotSupportedMessage = "This file format is not supported.";
inline constexpr const char* kCannotRewriteMessage = "Cannot rewrite MPEG/Audio headers.";

// What the batch does to each file; the fields carry the names of the
// multiple-file window's settings. A flag is written only when switched on,
// and then with its index as value: 0 or 1, 0 to 3 for the emphasis. An index
// out of range leaves that flag as it is.
struct RewriteChoices {
    bool setPrivate = false;
    int32_t privateIndex = 0;
    bool setOriginal = false;
    int32_t originalIndex = 0;
    bool setCopyrighted = false;
    int32_t copyrightedIndex = 0;
    bool setEmphasis = false;
    int32_t emphasisIndex = 0;
    // true: the first frame header only; false: every frame header.
    bool firstFrameOnly = false;
    // true: the file's times are put back after saving.
    bool keepTimeStamps = false;
};

enum class RewriteOutcome { Rewritten, CannotOpen, NotSupported, CannotRewrite };

// What a failed write left in the file, for whoever tells the user more than
// the message: nothing was written, the old bytes were put back, or some
// changes stay in the file.
enum class FileLeft { Untouched, NotChanged, PartlyRewritten };

struct RewriteResult {
    RewriteOutcome outcome = RewriteOutcome::Rewritten;
    // Empty on success, else one of the three messages above.
    std::string message;
    // The engine's ErrorCode when the engine failed; none when the file could
    // not be opened.
    std::optional<int32_t> errorCode;
    // The system's reason of a failure ("Permission denied", "is a FIFO",
    // "changed on disk while being rewritten", ...); empty when none is known.
    std::string reason;
    FileLeft left = FileLeft::Untouched;
    // Rewritten, but the last-write time could not be put back (reason says
    // why). The windows count such a file as rewritten: they never look at
    // the result of setting the time.
    bool timeNotKept = false;

    bool ok() const { return outcome == RewriteOutcome::Rewritten; }
};

// Rewrites one file with the engine the caller owns and reuses: the file is
// opened once, for reading and writing where it may be, and everything from
// the load to putting its time back goes through that one descriptor. A file
// that found lists is opened beneath the folder a search found it in.
RewriteResult RewriteOneFile(AudioFile& engine, const std::string& path,
                             const RewriteChoices& choices, const FoundFiles* found = nullptr);

// Sets the flags the choices switch on in the loaded engine; a value out of
// range is refused by the engine and records nothing.
void ApplyChoices(AudioFile& engine, const RewriteChoices& choices);

// Writes the changes pending in the engine into the first or every frame
// header, saves the image over path and, when asked, puts the last-write time
// the file had at the load back: WriteHeaders, then SaveRewrite.
RewriteResult RewriteFile(AudioFile& engine, const std::string& path, bool firstFrameOnly,
                          bool notUpdateTimeStamp);

// Writes the changes pending in the engine into the first or every frame
// header of its image; nothing reaches the file yet. visitor, when given, sees
// every header the write visits as it was. Fails with kNotSupportedMessage
// where the file is not MPEG audio, and with kCannotRewriteMessage otherwise.
RewriteResult WriteHeaders(AudioFile& engine, bool firstFrameOnly,
                           AudioFile::HeaderVisitor* visitor = nullptr);

// Saves the engine's image over path and, when asked, puts the last-write
// time the file had at the load back. Fails with kCannotRewriteMessage when
// the save fails. Both programs hold SIGINT, SIGTERM and SIGHUP from the
// start (platform/StopSignals), so none of them ends a save part-way.
RewriteResult SaveRewrite(AudioFile& engine, const std::string& path, bool notUpdateTimeStamp);
// The same save, putting lastWrite back as the file's last-write time when
// given: undo puts back the time the file had before a rewrite.
RewriteResult SaveRewrite(AudioFile& engine, const std::string& path,
                          std::optional<timespec> lastWrite);

} // namespace velmora
