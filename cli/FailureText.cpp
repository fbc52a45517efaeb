// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FailureText.h"

#include "engine/AudioFile.h"
#include "engine/ErrorCodes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

namespace velmora {

namespace {

// The engine's offsets are signed 32-bit.
constexpr int64_t kLargestFile = std::numeric_limits<int32_t>::max();

// Puts a file's failure into words. FailureText looks at the time flag first, then at the outcome,
// and leaves the error codes to NotSupportedText or RewriteText, which add the engine's reason
// where the result carries one. OpenFailureReason works without a result: it examines the path
// itself in the order kind, size, trial open, so that only a regular file of acceptable size is
// ever opened. Nothing is kept between calls.
std::string KindText(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "is a folder";
    }
    if (S_ISFIFO(mode)) {
        return "is a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "is a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "is a device";
    }
    return "is not a regular file";
}

// Why the existing regular file cannot be opened with the access given.
std::string OpenReason(const std::string& path, int access) {
    // The path can become a FIFO after the caller's stat, and O_NONBLOCK keeps a read-only open of
    // one from waiting for a writer. O_NOCTTY likewise keeps a terminal from becoming the
    // controlling one.
    const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return std::strerror(errno);
    }
    ::close(fd);
    return {};
}

// The engine's reason, where it says what was found, in brackets.
std::string Found(const std::string& reason) {
    // An empty reason adds nothing, not even the brackets, so callers can append this without a
    // test of their own.
    return reason.empty() ? std::string() : " (" + reason + ")";
}

std::string NotSupportedText(int32_t code, const std::string& reason) {
    switch (code) {
    case ErrorCodes::kNoFrameSync:
        return "not MPEG audio: no frame sync where the audio should start" + Found(reason);
    case ErrorCodes::kRiffUnknownForm:
        return "not supported: a RIFF file that is neither WAVE nor RMP3";
    case ErrorCodes::kWaveUnknownFormat:
        return "not supported: a WAVE file of " +
               (reason.empty() ? std::string("another format") : reason) +
               "; only MPEG audio (format tags 0x0050 and 0x0055) is read";
    case ErrorCodes::kWavePcm:
        return "not supported: a PCM WAVE file";
    case ErrorCodes::kWaveNoData:
        return "not supported: a WAVE file without its data chunk where expected" + Found(reason);
    case ErrorCodes::kRmp3NoData:
        return "not supported: an RMP3 file without its data chunk at offset 12";
    // The same two codes get another text in RewriteText, where it is a rewrite of every frame
    // that they stopped.
    case ErrorCodes::kMpeg25BadBitrate:
    case ErrorCodes::kBadBitrate:
        return "not supported: a free-format stream, whose frames cannot be walked";
    case ErrorCodes::kNotMpegAudio:
        return "not MPEG audio: " +
               (reason.empty() ? "a reserved or invalid header field, or no frame where the "
                                 "first one ends"
                               : reason);
    default:
        return "not supported";
    }
}

// What a failed write left in the file, after the system's reason: only
// where some new byte stayed in it is it partly rewritten.
std::string LeftText(FileLeft left) {
    return left == FileLeft::PartlyRewritten
               ? "; partly rewritten; run the same command again to complete it"
               : "; not changed";
}

std::string RewriteText(const RewriteResult& result) {
    // The error code is optional; a result without one is looked up as -1.
    switch (result.errorCode.value_or(-1)) {
    case ErrorCodes::kCannotWrite:
        // Found changed before the first write: nothing was written, as the
        // message has always said.
        if (result.reason == AudioFile::kChangedOnDisk && result.left == FileLeft::Untouched) {
            return result.reason;
        }
        // These two reasons are complete messages, so they go without the "cannot write: " in
        // front. The state of the file still follows.
        if (result.reason == AudioFile::kChangedOnDisk ||
            result.reason == AudioFile::kOpenedElsewhere) {
            return result.reason + LeftText(result.left);
        }
        // With the reason "No space left on device" and nothing written, this gives "cannot write:
        // No space left on device; not changed".
        return "cannot write: " +
               (result.reason.empty() ? "the file could not be written" : result.reason) +
               LeftText(result.left);
    case ErrorCodes::kMpeg25BadRate:
    case ErrorCodes::kBadRate:
        return "cannot rewrite every frame: a frame has the reserved sampling rate";
    case ErrorCodes::kMpeg25BadBitrate:
    case ErrorCodes::kBadBitrate:
        return "cannot rewrite every frame: a frame has no frame length (free format, a "
               "forbidden bitrate or a reserved layer); --first-frame writes the first one only";
    case ErrorCodes::kCannotRead:
        return "cannot read: " + result.reason;
    default:
        return "cannot rewrite";
    }
}

} // namespace

std::string OpenFailureReason(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link is judged by its target, and one whose target is gone gives
    // the system's text for a missing file.
    if (::stat(path.c_str(), &st) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return KindText(st.st_mode);
    }
    // The limit is 2147483647 bytes: a file of that size goes on to the trial open, one of
    // 2147483648 (2 GiB) is refused here.
    if (st.st_size > kLargestFile) {
        return "2 GiB or larger";
    }
    // An empty reason means that this open succeeded although the file was not loaded, so only a
    // general text is left to give.
    const std::string reason = OpenReason(path, O_RDONLY);
    return reason.empty() ? "the file could not be read" : reason;
}

std::string FailureText(const RewriteResult& result) {
    // This must come before the switch: the outcome Rewritten gives an empty text there, which
    // would hide the lost time.
    if (result.timeNotKept) {
        return "rewritten, but the modification time could not be kept: " + result.reason;
    }
    switch (result.outcome) {
    case RewriteOutcome::Rewritten:
        return {};
    case RewriteOutcome::CannotOpen: {
        // Comparing an empty optional with a value is false, so a result without an error code
        // reads "cannot open: ".
        const bool read = result.errorCode == ErrorCodes::kCannotRead;
        const std::string reason =
            result.reason.empty() ? "the file could not be read" : result.reason;
        return (read ? "cannot read: " : "cannot open: ") + reason;
    }
    case RewriteOutcome::NotSupported:
        return NotSupportedText(result.errorCode.value_or(-1), result.reason);
    case RewriteOutcome::CannotRewrite:
        return RewriteText(result);
    }
    return {};
}

} // namespace velmora
