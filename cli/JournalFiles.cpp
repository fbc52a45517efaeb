// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/JournalFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora {

namespace {

// Why an entry of this kind and mode cannot be trusted; empty when it can.
std::string Untrusted(const struct stat& st, bool folder) {
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) {
        return S_ISLNK(st.st_mode) ? "a symbolic link"
               : folder            ? "not a folder"
                                   : "not a regular file";
    }
    if (st.st_uid != ::geteuid()) {
        return "owned by another user";
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "writable by others";
    }
    return {};
}

std::string OpenFailure(int error) {
    // O_NOFOLLOW fails on a link with ELOOP.
    return error == ELOOP ? "a symbolic link" : std::strerror(error);
}

// mkdir -p with the user's private mode.
bool MakeFolders(const std::string& path, std::string& problem) {
    for (size_t slash = 1; slash <= path.size(); ++slash) {
        if (slash == path.size() || path[slash] == '/') {
            const std::string part = path.substr(0, slash);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                problem = part + ": " + std::strerror(errno);
                return false;
            }
        }
    }
    return true;
}

} // namespace

FileDescriptor OpenJournalFolder(const std::string& path, bool create, std::string& problem) {
    problem.clear();
    if (create && !MakeFolders(path, problem)) {
        return {};
    }
    FileDescriptor folder(
        ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!folder.valid()) {
        if (errno != ENOENT) {
            problem = OpenFailure(errno);
        }
        return {};
    }
    struct stat st {};
    if (::fstat(folder.get(), &st) != 0) {
        problem = std::strerror(errno);
        return {};
    }
    problem = Untrusted(st, true);
    return problem.empty() ? std::move(folder) : FileDescriptor();
}

std::string JournalProblem(int folder, const std::string& name) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::strerror(errno);
    }
    return Untrusted(st, false);
}

FileDescriptor OpenJournalFile(int folder, const std::string& name, int flags,
                               std::string& problem) {
    // Looked at before opening, so that no device is ever opened, and after,
    // on the descriptor, in case the name was swapped in between.
    if ((flags & O_CREAT) == 0) {
        problem = JournalProblem(folder, name);
        if (!problem.empty()) {
            return {};
        }
    }
    FileDescriptor file(::openat(folder, name.c_str(),
                                 flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (!file.valid()) {
        problem = OpenFailure(errno);
        return {};
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) {
        problem = std::strerror(errno);
        return {};
    }
    problem = Untrusted(st, false);
    return problem.empty() ? std::move(file) : FileDescriptor();
}

} // namespace velmora
