// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace velmora {

// What the windows and the batch need of the file system around the engine:
// the open test and the file's time stamps. Nothing here ever blocks on a FIFO
// or a device: only regular files pass.

struct FileTimes {
    std::optional<timespec> creation; // where the file system reports one
    timespec lastWrite{};
};

// The open test followed by reading the file's times, in one step: the path
// names an existing regular file that can be opened for reading. Folders,
// FIFOs, sockets and devices fail at once, unopened.
std::optional<FileTimes> ReadFileTimes(const std::string& path);

// Opens the existing regular file for reading and writing, then puts the
// last-write time back with nanosecond precision, leaving the last-access
// time as the system makes it (Linux cannot set a creation time). False when
// the file cannot be opened or the time cannot be set (not the file's owner).
bool RestoreFileTimes(const std::string& path, const FileTimes& times);

} // namespace velmora
