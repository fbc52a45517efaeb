// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "cli/RunJournal.h"

namespace velmora {

class AudioFile;

enum class FileRestoreOutcome { Restored, AlreadyRestored, Failed };

struct FileRestoreResult {
    FileRestoreOutcome outcome = FileRestoreOutcome::Restored;
    std::string error; // on Failed
    int64_t framesChanged = 0;
    bool written = false;            // the old bytes are back, whatever else failed
    std::optional<FileIdentity> now; // the file's state once put back
};

// Puts one file of a journal back. The file must be the one the run rewrote
// (same device and inode) and unchanged since (same size and times as the
// run left it; for a file the run was cut off on, the same size and every
// frame holding either its old or its new flags). Only the changed bytes are
// written, through the descriptor whose file was checked, and the old
// modification time is put back.
FileRestoreResult RestoreFile(AudioFile& engine, const JournalRun& run, const JournalFile& file);

} // namespace velmora
