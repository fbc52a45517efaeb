// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/RegularFile.h"

#include "engine/MappedCopy.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velmora {

namespace {

// Empty unless a test put a failing one in.
RegularFile::WriteFunction& TestWrite() {
    // Built on first use and handed out by reference, so the setter at the end replaces the very
    // object WriteAt consults.
    static RegularFile::WriteFunction write;
    return write;
}

const char* NotRegularReason(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "is a folder";
    }
    if (S_ISFIFO(mode)) {
        return "is a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "is a device";
    }
    if (S_ISSOCK(mode)) {
        return "is a socket";
    }
    return "is not a regular file";
}

DiskStamp StampOf(const struct stat& status) {
    return DiskStamp{status.st_dev, status.st_ino, static_cast<int64_t>(status.st_size),
                     status.st_mtim, status.st_ctim};
}

// A lease break is told by SIGIO, whose default ends the process. The writer
// asks F_GETLEASE between writes instead, so the signal is taken by a handler
// that does nothing, unless the program handles it itself. Not ignored: an
// ignored signal stays ignored in programs started from this one.
void TakeNoLeaseBreakSignal(int) {}

// Runs once per process, and replaces SIGIO's default action alone: a handler the program
// installed earlier stays in place.
void KeepLeaseBreakSignalHarmless() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction harmless {};
            harmless.sa_handler = TakeNoLeaseBreakSignal;
            // Calls elsewhere in the program that the signal interrupts are resumed where the
            // system allows it, instead of failing with EINTR.
            harmless.sa_flags = SA_RESTART;
            sigemptyset(&harmless.sa_mask);
            ::sigaction(SIGIO, &harmless, nullptr);
        }
    });
}

// Reads of at least this many bytes go through a mapping; the copy checks
// the lease after each piece.
constexpr size_t kLeastMappedRead = size_t{1} << 20;
// A read of 2.5 MiB goes in pieces of 1, 1 and 0.5 MiB, with the lease asked for before each one.
constexpr size_t kMappedPiece = size_t{1} << 20;

bool Same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

// The change time catches a rewrite of equal size whose last write time was set back afterwards,
// since programs cannot set the change time directly.
bool DiskStamp::operator==(const DiskStamp& other) const {
    return SameFile(other) && size == other.size && Same(lastWrite, other.lastWrite) &&
           Same(change, other.change);
}

RegularFile::~RegularFile() {
    Close();
}

// The source is left with descriptor -1 and no lease, so its destructor closes nothing; an open
// descriptor and its lease now belong to this object.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), writable_(other.writable_),
      leased_(std::exchange(other.leased_, false)), openStamp_(other.openStamp_),
      reason_(std::move(other.reason_)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten; the check for
        // self-assignment keeps this from closing the one about to be taken over.
        Close();
        fd_ = std::exchange(other.fd_, -1);
        writable_ = other.writable_;
        leased_ = std::exchange(other.leased_, false);
        openStamp_ = other.openStamp_;
        reason_ = std::move(other.reason_);
    }
    return *this;
}

// Call it right after the failed system call, before anything else can change errno. It returns
// false so that callers can return its result directly.
bool RegularFile::FailWithErrno() {
    reason_ = std::strerror(errno);
    return false;
}

// The type is looked at before the open, because merely opening a device or FIFO can have effects.
// The path may name something else by the time it is opened, so Adopt checks the descriptor again.
bool RegularFile::Open(const std::string& path, bool writable) {
    Close();
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return FailWithErrno();
    }
    if (!S_ISREG(status.st_mode)) {
        reason_ = NotRegularReason(status.st_mode);
        return false;
    }
    // Should a FIFO have taken the file's place since the stat, O_NONBLOCK keeps the open from
    // waiting for its other end.
    const int fd =
        ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return FailWithErrno();
    }
    return Adopt(fd, writable);
}

bool RegularFile::OpenBeneath(const HeldFolder& folder, const std::string& below, bool writable) {
    Close();
    // The file is looked at from its folder's descriptor before it is opened
    // there, so neither step can be sent elsewhere.
    const size_t slash = below.rfind('/');
    // For "a/b.mp3" the name is "b.mp3" and the parent is "a", opened below; for plain "b.mp3" the
    // parent is the folder's own descriptor.
    const std::string name = slash == std::string::npos ? below : below.substr(slash + 1);
    int parent = folder.Descriptor();
    if (slash != std::string::npos) {
        const std::string path = below.substr(0, slash);
        // O_PATH gives a descriptor that only marks a place, which is enough for fstatat and
        // openat and needs no read permission on the folder.
        parent = folder.OpenBelow(path, O_PATH | O_DIRECTORY);
        if (parent < 0) {
            reason_ = HeldFolder::FailureReason(errno);
            return false;
        }
    }
    struct stat status {};
    int fd = -1;
    // The name is empty when below is empty or ends in a slash; "." and ".." would name a folder,
    // the latter possibly outside the held one.
    if (name.empty() || name == "." || name == "..") {
        reason_ = std::strerror(EXDEV);
    } else if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        reason_ = std::strerror(errno);
    } else if (S_ISLNK(status.st_mode)) {
        reason_ = HeldFolder::kLinkReason;
    } else if (!S_ISREG(status.st_mode)) {
        reason_ = NotRegularReason(status.st_mode);
    } else {
        fd = ::openat(parent, name.c_str(),
                      (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY |
                          O_NOFOLLOW);
        if (fd < 0) {
            // O_NOFOLLOW makes the open fail with ELOOP if a link was put there after fstatat. The
            // reason is taken before the parent is closed, as that may change errno.
            reason_ = errno == ELOOP ? HeldFolder::kLinkReason : std::strerror(errno);
        }
    }
    // Only a parent opened here is closed; the other descriptor still belongs to folder.
    if (parent != folder.Descriptor()) {
        ::close(parent);
    }
    return fd >= 0 && Adopt(fd, writable);
}

// Takes over fd, closing it on failure. The type and stamp come from the descriptor itself, so
// they describe the file actually opened, whatever its path names by now.
bool RegularFile::Adopt(int fd, bool writable) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason_ = NotRegularReason(status.st_mode);
        ::close(fd);
        return false;
    }
    // O_NONBLOCK stays: it only served the open, and a regular file's reads
    // and writes never block on it.
    fd_ = fd;
    writable_ = writable;
    openStamp_ = StampOf(status);
    return true;
}

// A lease needs no unlocking here, as it ends when the last descriptor of its open file is closed.
// The reason and the opening stamp are kept, and a repeated call closes nothing.
void RegularFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
    writable_ = false;
    leased_ = false;
}

std::optional<DiskStamp> RegularFile::Stamp() {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        FailWithErrno();
        return std::nullopt;
    }
    return StampOf(status);
}

// False has two meanings: the path could not be looked up, which sets the reason, or it names
// another file, which leaves the reason as it was.
bool RegularFile::IsNamedBy(const std::string& path, const DiskStamp& stamp) {
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
        return FailWithErrno();
    }
    return stamp.SameFile(StampOf(named));
}

// May fail after filling part of data, and sets no reason: ReadAt then reads the whole range again
// with pread.
bool RegularFile::ReadMapped(int64_t offset, uint8_t* data, size_t size) {
    // A lease the caller already holds is used and left in place; one taken here is given back at
    // the end.
    const bool ownLease = !leased_;
    // Linux grants a read lease only on a descriptor opened read-only, so a writable one has to
    // ask for a write lease.
    const int lease = writable_ ? F_WRLCK : F_RDLCK;
    KeepLeaseBreakSignalHarmless();
    if (ownLease && ::fcntl(fd_, F_SETLEASE, lease) != 0) {
        return false;
    }
    struct stat status {};
    bool copied = false;
    // Checked under the lease, since touching mapped pages wholly past the file's end raises
    // SIGBUS.
    if (::fstat(fd_, &status) == 0 && offset >= 0 &&
        offset + static_cast<int64_t>(size) <= status.st_size) {
        const int64_t page = ::sysconf(_SC_PAGESIZE);
        // mmap wants an offset on a page boundary. With 4096-byte pages, offset 10000 gives base
        // 8192, and the wanted bytes start 1808 into the mapping.
        const int64_t base = offset / page * page;
        const auto length = static_cast<size_t>(offset - base) + size;
        void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd_, base);
        if (mapped != MAP_FAILED) {
            const uint8_t* from = static_cast<const uint8_t*>(mapped) + (offset - base);
            size_t done = 0;
            // While the lease is whole, nobody can have cut the file short.
            while (done < size && ::fcntl(fd_, F_GETLEASE) == lease) {
                const size_t piece = std::min(kMappedPiece, size - done);
                if (!CopyFromMapping(data + done, from + done, piece)) {
                    break;
                }
                done += piece;
            }
            copied = done == size;
            ::munmap(mapped, length);
        }
    }
    if (ownLease) {
        ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    }
    return copied;
}

// Succeeds only when all size bytes were read; a failure may leave data partly filled.
bool RegularFile::ReadAt(int64_t offset, uint8_t* data, size_t size) {
    if (size >= kLeastMappedRead && ReadMapped(offset, data, size)) {
        return true;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(fd_, data + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FailWithErrno();
        }
        // End of file, not an error: errno says nothing here, and trying again would loop forever.
        if (got == 0) {
            reason_ = "the file ended before its length";
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

// A short write continues where it stopped: if 4 of 10 bytes were taken, the next call writes 6 at
// offset + 4. Bytes written before a failure stay in the file.
bool RegularFile::WriteAt(int64_t offset, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const auto at = static_cast<off_t>(offset + done);
        // A test's function has to behave like pwrite: return the count written, or a negative
        // value with errno set.
        const ssize_t put = TestWrite() ? TestWrite()(fd_, data + done, size - done, at)
                                        : ::pwrite(fd_, data + done, size - done, at);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            return FailWithErrno();
        }
        if (put == 0) {
            reason_ = "nothing more could be written";
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

bool RegularFile::SetLastWriteTime(const timespec& time) {
    // The first entry is the access time, which UTIME_OMIT leaves unchanged.
    const timespec stamps[2] = {{0, UTIME_OMIT}, time};
    if (::futimens(fd_, stamps) != 0) {
        return FailWithErrno();
    }
    return true;
}

// The signal is dealt with first, as a break may be announced as soon as the lease exists. The
// kernel refuses a write lease while the file is open elsewhere; that returns false without
// setting a reason.
bool RegularFile::TakeWriteLease() {
    KeepLeaseBreakSignalHarmless();
    leased_ = fd_ >= 0 && ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
    return leased_;
}

bool RegularFile::LeaseHeld() {
    // While a break is pending the lease reports the kind it is being
    // broken to, never a write lease.
    return leased_ && ::fcntl(fd_, F_GETLEASE) == F_WRLCK;
}

void RegularFile::ReleaseLease() {
    if (leased_) {
        ::fcntl(fd_, F_SETLEASE, F_UNLCK);
    }
    leased_ = false;
}

// Applies to every RegularFile in the process until replaced; an empty function brings pwrite
// back. No lock guards the exchange, so no write may be running meanwhile.
void RegularFile::SetWriteFunctionForTesting(WriteFunction write) {
    TestWrite() = std::move(write);
}

} // namespace velmora
