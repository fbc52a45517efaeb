// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Splitting paths for captions and start folders. Written once over a set of
// separators: "/" on Linux; "\\:" gives the rules of drive-letter paths.
inline constexpr std::string_view kPosixSeparators = "/";

// The part of a path after its last separator: "/music/a.mp3" gives "a.mp3".
std::string NameOfFile(std::string_view path, std::string_view separators = kPosixSeparators);

// The path up to its last separator, without that separator unless it is the
// path's first character or follows another separator, so that a root keeps it:
// "/music/a.mp3" gives "/music", "/a.mp3" gives "/", "C:\\a.mp3" gives "C:\\".
// A path without a separator gives "".
std::string FolderOfPath(std::string_view path, std::string_view separators = kPosixSeparators);

} // namespace velmora
