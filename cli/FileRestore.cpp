// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FileRestore.h"

#include "cli/FailureText.h"
#include "cli/FileReading.h"
#include "engine/AudioFile.h"
#include "engine/FlagRestore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace velmora {

namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

std::optional<FileIdentity> IdentityOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return std::nullopt;
    }
    return FileIdentity::Of(st);
}

bool WriteAt(int fd, const uint8_t* data, int64_t size, int64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// Changed ranges this close together go out as one write, the bytes between
// them unchanged: a change of every frame is then a few large writes rather
// than one small one a frame.
constexpr int64_t kMergeGap = 64 * 1024;

std::vector<ByteRange> MergedRanges(const std::vector<ByteRange>& ranges) {
    std::vector<ByteRange> merged;
    for (const ByteRange& range : ranges) {
        if (!merged.empty() &&
            range.offset - (merged.back().offset + merged.back().size) <= kMergeGap) {
            merged.back().size =
                std::max(merged.back().size, range.offset + range.size - merged.back().offset);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

FileRestoreResult Fail(std::string error) {
    FileRestoreResult result;
    result.outcome = FileRestoreOutcome::Failed;
    result.error = std::move(error);
    return result;
}

const char* kChangedSince = "changed since the run; not put back";

} // namespace

FileRestoreResult RestoreFile(AudioFile& engine, const JournalRun& run, const JournalFile& file) {
    if (file.restored) {
        FileRestoreResult result;
        result.outcome = FileRestoreOutcome::AlreadyRestored;
        return result;
    }
    struct stat st {};
    if (::stat(file.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return Fail("cannot open: " + OpenFailureReason(file.path));
    }
    const Descriptor fd(::open(file.path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        return Fail(std::string("cannot open for writing: ") + std::strerror(errno));
    }
    const std::optional<FileIdentity> now = IdentityOf(fd.get());
    if (!now || !now->SameFile(file.before) || now->size != file.before.size ||
        (file.after && !now->SameState(*file.after))) {
        return Fail(kChangedSince);
    }
    const RewriteResult read = ReadAudioFile(engine, file.path);
    if (!read.ok()) {
        return Fail(FailureText(read));
    }
    const std::span<const uint8_t> loaded = engine.ImageBytes();
    if (loaded.empty()) {
        return Fail("cannot read: the file could not be read");
    }
    std::vector<uint8_t> image(loaded.begin(), loaded.end());
    const RestoreResult restore =
        RestoreFlags(image, engine.FirstFrameOffset(), engine.AudioLength(), file.runs, run.asked);
    if (restore.outcome == RestoreOutcome::Mismatch) {
        return Fail(kChangedSince);
    }
    // Nothing may have changed between the checks and the write.
    const std::optional<FileIdentity> beforeWrite = IdentityOf(fd.get());
    const std::optional<FileIdentity> named = FileIdentity::OfPath(file.path);
    if (!beforeWrite || !beforeWrite->SameState(*now) || !named || !named->SameFile(*now)) {
        return Fail(kChangedSince);
    }
    for (const ByteRange& range : MergedRanges(restore.changed)) {
        if (!WriteAt(fd.get(), image.data() + range.offset, range.size, range.offset)) {
            return Fail(std::string("cannot write: ") + std::strerror(errno));
        }
    }
    const timespec times[2] = {{0, UTIME_OMIT}, file.before.modified};
    const bool timeKept = ::futimens(fd.get(), times) == 0;
    const int timeError = errno;
    FileRestoreResult result;
    result.framesChanged = restore.framesChanged;
    result.written = true;
    result.now = IdentityOf(fd.get());
    if (!timeKept) {
        result.outcome = FileRestoreOutcome::Failed;
        result.error = std::string("put back, but the modification time could not be: ") +
                       std::strerror(timeError);
    }
    return result;
}

} // namespace velmora
