// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// Opens without blocking, so that a FIFO or a device never stalls the caller,
// and keeps the descriptor only when it names a regular file.
class RegularFile {
  public:
    RegularFile(const std::string& path, int access) {
        // What the name stands for is looked at first: opening some devices
        // has side effects (a watchdog starts, a tape rewinds).
        struct stat named {};
        if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
            return;
        }
        fd_ = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            return;
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RegularFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }

  private:
    int fd_ = -1;
};

std::optional<FileTimes> TimesOf(int fd) {
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MTIME | STATX_BTIME, &sx) != 0) {
        return std::nullopt;
    }
    FileTimes times;
    times.lastWrite = {static_cast<time_t>(sx.stx_mtime.tv_sec),
                       static_cast<long>(sx.stx_mtime.tv_nsec)};
    if (sx.stx_mask & STATX_BTIME) {
        times.creation = timespec{static_cast<time_t>(sx.stx_btime.tv_sec),
                                  static_cast<long>(sx.stx_btime.tv_nsec)};
    }
    return times;
}

} // namespace

std::optional<FileTimes> ReadFileTimes(const std::string& path) {
    RegularFile file(path, O_RDONLY);
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    return TimesOf(file.Descriptor());
}

bool RestoreFileTimes(const std::string& path, const FileTimes& times) {
    RegularFile file(path, O_RDWR);
    if (!file.IsOpen()) {
        return false;
    }
    const timespec stamps[2] = {{0, UTIME_OMIT}, times.lastWrite};
    return ::futimens(file.Descriptor(), stamps) == 0;
}

} // namespace velmora
