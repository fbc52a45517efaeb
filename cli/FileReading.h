// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "batch/FileRewrite.h"

namespace velmora {

class AudioFile;

// The read steps of a rewrite, without the write: the load, which is also the
// open test, the first frame header, and whether it is MPEG audio, as the
// write would ask. ok() on success, else the result
// carries the engine's number and the system's reason. forWriting opens the
// file for the save that follows, where it may be written. A file that found
// lists is opened beneath the folder a search found it in.
RewriteResult ReadAudioFile(AudioFile& engine, const std::string& path, bool forWriting = false,
                            const FoundFiles* found = nullptr);

} // namespace velmora
