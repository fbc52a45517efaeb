// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "batch/FileRewrite.h"

namespace velmora {

// What went wrong with one file, in a few words with the system's reason the
// result carries: "cannot open: Permission denied", "cannot open: is a FIFO",
// "cannot read: 2 GiB or larger", "not MPEG audio: no frame sync where the
// audio should start", "changed on disk while being rewritten", "cannot
// write: No space left on device; not changed", "rewritten, but the
// modification time could not be kept: Operation not permitted". The one
// place where a failed result is put into words.
std::string FailureText(const RewriteResult& result);

// The reason a path that was never loaded cannot be opened for reading: the system's text for a
// missing file or a refused permission, what it is when it is not a regular
// file, or its size when it is too large.
std::string OpenFailureReason(const std::string& path);

} // namespace velmora
