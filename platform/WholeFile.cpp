// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WholeFile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += std::size_t(put);
    }
    return true;
}

std::string TemporaryNameBeside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    // A hidden name that no other writer uses: .NAME.PID.COUNT.tmp
    std::string name = ".";
    name.append(target.filename().string()).append(".").append(std::to_string(::getpid()));
    name.append(".").append(std::to_string(counter++)).append(".tmp");
    return (target.parent_path() / name).string();
}

bool RewriteInPlace(const std::filesystem::path& target, const std::string& text) {
    // Read access too where it may be had: on a file system without
    // fallocate the C library reserves space by reading and writing a byte a block.
    int inPlace = ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (inPlace < 0) {
        inPlace = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (inPlace < 0) {
        return false;
    }
    // The new size is reserved before any byte changes, so that a full disk
    // fails the save with the old file whole rather than cut mid-line.
    const bool reserved =
        text.empty() || ::posix_fallocate(inPlace, 0, static_cast<off_t>(text.size())) == 0;
    bool written = reserved && WriteAll(inPlace, text) &&
                   ::ftruncate(inPlace, off_t(text.size())) == 0 && ::fsync(inPlace) == 0;
    written = ::close(inPlace) == 0 && written;
    return written;
}

bool TakeOwner(int fd, const struct stat& existing) {
    if (existing.st_uid == ::geteuid() && existing.st_gid == ::getegid()) {
        return true;
    }
    return ::fchown(fd, existing.st_uid, existing.st_gid) == 0;
}

} // namespace

WholeFileRead ReadWholeFile(const std::string& path, std::string& text) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? WholeFileRead::Missing : WholeFileRead::Failed;
    }
    struct stat info {};
    WholeFileRead result = WholeFileRead::Read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = WholeFileRead::Failed;
    } else {
        char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                result = WholeFileRead::Failed;
                break;
            }
            if (got == 0) {
                break;
            }
            text.append(buffer, std::size_t(got));
        }
    }
    ::close(fd);
    return result;
}

bool ReplaceWholeFile(const std::string& path, const std::string& text) {
    std::error_code error;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(target, error)) {
        target = std::filesystem::canonical(target, error);
        if (error) {
            return false;
        }
    }
    const auto folder = target.parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            return false;
        }
    }

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // A new file in someone else's folder (a user's, written by root) is
    // theirs; where that cannot be, it stays the writer's.
    struct stat folderInfo {};
    const bool newInOwnedFolder =
        !exists && ::stat(folder.empty() ? "." : folder.c_str(), &folderInfo) == 0;
    const std::string temporary = TemporaryNameBeside(target);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        // The new file takes the old one's owner before its mode, as a change
        // of owner may clear mode bits. An owner that cannot be given (only
        // root may give a file away) sends the text into the old file itself.
        if (exists && !TakeOwner(fd, existing)) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return S_ISREG(existing.st_mode) && RewriteInPlace(target, text);
        }
        if (newInOwnedFolder) {
            TakeOwner(fd, folderInfo);
        }
        bool written = WriteAll(fd, text) &&
                       (!exists || ::fchmod(fd, existing.st_mode & 07777) == 0) && ::fsync(fd) == 0;
        written = ::close(fd) == 0 && written;
        if (written && ::rename(temporary.c_str(), target.c_str()) == 0) {
            return true;
        }
        ::unlink(temporary.c_str());
        return false;
    }
    return exists && S_ISREG(existing.st_mode) && RewriteInPlace(target, text);
}

} // namespace velmora
