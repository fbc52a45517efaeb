// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/RegularFile.h"

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace velmora {

// Which file a path names and whether it changed: device and inode tell the
// file, size and the modification and status-change times tell a change
// (nobody can set the status-change time back).
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    timespec modified{};
    timespec changed{};

    bool SameFile(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
    bool SameState(const FileIdentity& other) const {
        return SameFile(other) && size == other.size && Same(modified, other.modified) &&
               Same(changed, other.changed);
    }

    static FileIdentity Of(const struct stat& st) {
        return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                static_cast<int64_t>(st.st_size), st.st_mtim, st.st_ctim};
    }
    static FileIdentity Of(const DiskStamp& stamp) {
        return {static_cast<uint64_t>(stamp.device), static_cast<uint64_t>(stamp.inode), stamp.size,
                stamp.lastWrite, stamp.change};
    }
    static std::optional<FileIdentity> OfPath(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            return std::nullopt;
        }
        return Of(st);
    }

  private:
    static bool Same(timespec a, timespec b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
};

} // namespace velmora
