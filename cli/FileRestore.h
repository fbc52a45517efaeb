// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "cli/RunJournal.h"

namespace velmora {

class AudioFile;

enum class FileRestoreOutcome { Restored, AlreadyRestored, NothingToPutBack, Failed };

struct FileRestoreResult {
    FileRestoreOutcome outcome = FileRestoreOutcome::Restored;
    std::string error; // on Failed
    int64_t framesChanged = 0;
    bool written = false;            // the old bytes are back, whatever else failed
    std::optional<FileIdentity> now; // the file's state once put back
};

// Puts one file of a journal back: the engine writes the old flags the
// journal recorded for its frames, and the save writes only the bytes that
// change, as set's does, and puts back the modification time the file had
// before the run. The file's bytes decide: every frame the run changed must
// still hold what the run wrote, or what it found (after an undo cut short),
// else the file changed since the run and is left as it is. A file that
// already holds its old bytes is not written.
FileRestoreResult RestoreFile(AudioFile& engine, const JournalRun& run, const JournalFile& file);

} // namespace velmora
