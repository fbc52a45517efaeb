// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// What the windows and the batch need of the file system around the engine:
// the open test and the file's time stamps. Nothing here ever blocks on a FIFO
// or a device: only regular files pass.

struct FileTimes {
    std::optional<timespec> creation; // where the file system reports one
    timespec lastWrite{};
};

// Size, last-write and status-change time, to tell whether another program
// changed a file. The change time catches a writer that keeps the size and
// puts the last-write time back: nobody can set it.
struct FileStamp {
    int64_t size = 0;
    timespec lastWrite{};
    timespec change{};
    bool operator==(const FileStamp& other) const;
};

// The open test: the path names an existing regular file that can be opened
// for reading. Folders, FIFOs, sockets and devices fail at once.
bool CanOpenForReading(const std::string& path);

// The open test followed by reading the file's times, in one step.
std::optional<FileTimes> ReadFileTimes(const std::string& path);

// Opens the existing regular file for reading and writing; false when that
// fails. Then puts the last-write time back with nanosecond precision, leaving
// the last-access time as the system makes it (Linux cannot set a creation time).
// The result of setting the time is not examined, as for the original rewrite.
bool RestoreFileTimes(const std::string& path, const FileTimes& times);

std::optional<FileStamp> ReadFileStamp(const std::string& path);
