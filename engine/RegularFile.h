// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/ByteImage.h"
#include <cstdint>
#include <span>
#include <string>

// The engine's file access: regular files only, opened without blocking, so a
// folder, FIFO, socket or device fails at once instead of hanging or filling
// memory. No file stays open after a call returns.

// Reads the whole regular file at path into bytes. On failure returns false
// with errorCode ErrorCodes::CannotOpen (missing, not a regular file, no
// permission) or ErrorCodes::CannotRead (2 GiB or more, no memory, a read
// error or a file that ended early).
bool ReadRegularFile(const std::string& path, ByteImage::Buffer& bytes, int32_t& errorCode);

// Writes bytes over the existing regular file at path, setting its length to
// bytes.size() first. Never creates a file and writes in place, so the file
// keeps its inode, links, owner and mode. False on any failure.
bool OverwriteRegularFile(const std::string& path, std::span<const uint8_t> bytes);
