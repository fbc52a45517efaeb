// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RegularFile.h"

#include "engine/ErrorCodes.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens path only if it names a regular file, both before opening (so that no
// device is ever opened) and after (in case the name was swapped in between).
int OpenRegular(const std::string& path, int access) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
    const int fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class FdCloser {
  public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

    // Closes now and tells whether the close succeeded: a late write error
    // may only show here.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool ReadAll(int fd, uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false; // an error, or the file ended before its length
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

bool Truncate(int fd, off_t length) {
    int result = 0;
    do {
        result = ::ftruncate(fd, length);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace

bool ReadRegularFile(const std::string& path, ByteImage::Buffer& bytes, int32_t& errorCode) {
    const int fd = OpenRegular(path, O_RDONLY);
    if (fd < 0) {
        errorCode = ErrorCodes::CannotOpen;
        return false;
    }
    FdCloser closer(fd);
    struct stat status {};
    // Offsets inside the engine are signed 32-bit: refuse 2 GiB and more
    // before any size or offset could overflow.
    if (::fstat(fd, &status) != 0 || status.st_size < 0 ||
        status.st_size > std::numeric_limits<int32_t>::max()) {
        errorCode = ErrorCodes::CannotRead;
        return false;
    }
    const auto size = static_cast<size_t>(status.st_size);
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        errorCode = ErrorCodes::CannotRead;
        return false;
    } catch (const std::length_error&) {
        errorCode = ErrorCodes::CannotRead;
        return false;
    }
    if (!ReadAll(fd, bytes.data(), size)) {
        bytes.clear();
        errorCode = ErrorCodes::CannotRead;
        return false;
    }
    return true;
}

bool OverwriteRegularFile(const std::string& path, std::span<const uint8_t> bytes) {
    const int fd = OpenRegular(path, O_RDWR);
    if (fd < 0) {
        return false;
    }
    FdCloser closer(fd);
    if (!Truncate(fd, static_cast<off_t>(bytes.size())) ||
        !WriteAll(fd, bytes.data(), bytes.size())) {
        return false;
    }
    return closer.Close();
}
