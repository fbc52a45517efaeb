// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmora {

// Small text files read and replaced whole.

enum class WholeFileRead { Read, Missing, Failed };

// Reads a regular file whole into text. Never waits on a FIFO or a device:
// anything but a regular file fails.
WholeFileRead ReadWholeFile(const std::string& path, std::string& text);

// Puts text in place of the file's old content in one step: a new file
// beside the old one is written, given the old one's owner and mode, and
// renamed over it, so the file is never seen half written. A folder that
// takes no new files but holds a writable file, or an owner that cannot be
// kept, gets the file rewritten in place instead, its new size reserved
// first: a disk too full for it fails the save, the old file whole. A link
// is followed; missing folders are made.
bool ReplaceWholeFile(const std::string& path, const std::string& text);

} // namespace velmora
