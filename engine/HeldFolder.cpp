// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/HeldFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velmora {

namespace {

// Empty steps are dropped, so "a//b/" gives "a" and "b", while "." stays a step of its own.
std::vector<std::string> StepsOf(const std::string& below) {
    std::vector<std::string> steps;
    size_t start = 0;
    while (start <= below.size()) {
        // With no slash left, find returns npos and min cuts it to the size; start then passes the
        // size and the loop ends.
        const size_t end = std::min(below.find('/', start), below.size());
        if (end > start) {
            steps.push_back(below.substr(start, end - start));
        }
        start = end + 1;
    }
    return steps;
}

// Whether below stays in the folder by its letters: not absolute, no "..".
bool StaysBelow(const std::string& below) {
    if (below.empty() || below.front() == '/') {
        return false;
    }
    for (const std::string& step : StepsOf(below)) {
        // The step-by-step way relies on this: O_NOFOLLOW does not stop "..", so "a/../b" is
        // refused too, though it would end inside.
        if (step == "..") {
            return false;
        }
    }
    return true;
}

// The answer is also false when fstatat fails, and that overwrites errno.
bool IsLink(int folderFd, const std::string& path) {
    struct stat status {};
    return ::fstatat(folderFd, path.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(status.st_mode);
}

} // namespace

std::optional<HeldFolder> HeldFolder::Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    return HeldFolder(fd);
}

HeldFolder::~HeldFolder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// The source keeps -1, which its destructor skips, so the descriptor is closed only once.
HeldFolder::HeldFolder(HeldFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
    // Without this test a self-move would close the descriptor and then go on holding its number.
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

int HeldFolder::OpenBelow(const std::string& below, int flags) const {
    if (!StaysBelow(below)) {
        // The same error openat2 gives for a path that leaves the folder, so callers meet one
        // code.
        errno = EXDEV;
        return -1;
    }
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, fd_, below.c_str(), &how, sizeof how);
    // Older kernels lack the call; a filter may refuse it as well.
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
        return OpenStepByStep(below, flags);
    }
    return static_cast<int>(fd);
}

// For "a/b/c", a and b are opened as bare O_PATH folders and only c with the caller's flags, each
// step relative to the one before.
int HeldFolder::OpenStepByStep(const std::string& below, int flags) const {
    const std::vector<std::string> steps = StepsOf(below);
    int at = fd_;
    int fd = -1;
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool last = i + 1 == steps.size();
        fd = ::openat(at, steps[i].c_str(),
                      (last ? flags : O_PATH | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC);
        // Saved at once, since IsLink and close may both change errno.
        int error = errno;
        // With O_PATH a link opens as itself, and then is no folder.
        if (fd < 0 && error == ENOTDIR && IsLink(at, steps[i])) {
            error = ELOOP;
        }
        // The first step starts from fd_, which the object owns and which must stay open; later
        // ones are this loop's own.
        if (at != fd_) {
            ::close(at);
        }
        if (fd < 0) {
            errno = error;
            return -1;
        }
        at = fd;
    }
    // StaysBelow let through no path without a step, so this is the last step's descriptor, which
    // the caller must close.
    return fd;
}

std::string HeldFolder::FailureReason(int error) {
    // The search entered no link, so a link there came after it.
    return error == ELOOP ? kLinkOnPathReason : std::strerror(error);
}

} // namespace velmora
