// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "batch/FileFacts.h"
#include "engine/AudioFile.h"

namespace velmora {

// Reads what the multiple-file list shows of a file through the engine's own
// readers: the flags as velmora-cli show reads them, the health as its check
// does. The one place in the batch core that calls those readers.
class FileInspector {
  public:
    // The first frame header and the flags players see: a few kilobytes.
    FileFacts ReadFlags(const std::string& path);
    // The flags, then a walk over every frame. Nothing when stop became true
    // before the end: the file is read in pieces, and stop is looked at
    // between them.
    std::optional<FileFacts> ReadWhole(const std::string& path, const std::atomic<bool>& stop);
    // Closes the file read last and frees its image.
    void Release() { engine_.ReleaseImage(); }

  private:
    // The load and the first header; false, with the problem in facts, when
    // the file cannot be read as MPEG audio.
    bool ReadStart(const std::string& path, FileFacts& facts);

    AudioFile engine_;
};

} // namespace velmora
