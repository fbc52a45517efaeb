// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/FileUpdate.h"

namespace velmora {

class AudioFile;
class RunJournal;

// Runs set's FileUpdate over a list of files in groups, so that the journal
// waits for the disk once per group rather than once per file: the files of a
// group are planned (up to jobs at once), the records of those to be written
// go to the disk together, and only then are they written (up to jobs at
// once). A group ends after kGroupFiles files, or once the images its planned
// files hold reach kGroupBytes, so that a group of large files does not hold
// them all in memory. Reports come in the order of the files.
class UpdateGroups {
  public:
    static constexpr size_t kGroupFiles = 256;
    static constexpr int64_t kGroupBytes = int64_t{64} << 20;

    // journal may be none; wholeImages: a planned file holds its whole image
    // (an all-frames write), not a few blocks of it.
    UpdateGroups(const FileUpdate& update, RunJournal* journal, size_t jobs, bool wholeImages)
        : update_(update), journal_(journal), jobs_(jobs), wholeImages_(wholeImages) {}

    // Hands each file's report to emit, in file order; emit returns false to
    // stop. stopRequested is asked before each file is written: once it says
    // yes, no file is begun. Files planned but not written are not reported.
    void Run(const std::vector<std::string>& files,
             const std::function<bool(size_t, const FileReport&)>& emit,
             const std::function<bool()>& stopRequested);

  private:
    // A file of a group, planned, with the engine that holds its image while
    // it waits to be written.
    struct Member {
        PlannedUpdate plan;
        std::unique_ptr<AudioFile> engine;
        std::optional<int64_t> record;
        bool settled = false; // its journal record says what the write left
    };
    // What the write step of one member gives.
    struct Written {
        FileReport report;
        bool begun = true;
    };

    // Plans the files of the group that starts at first; false when stopped.
    bool Plan(const std::vector<std::string>& files, size_t first, std::vector<Member>& group,
              const std::function<bool()>& stopRequested);
    // Puts the group's records on the disk; the members whose records could
    // not be written fail, unwritten.
    void Record(const std::vector<std::string>& files, size_t first, std::vector<Member>& group);
    std::unique_ptr<AudioFile> TakeEngine();
    void GiveBack(std::unique_ptr<AudioFile> engine);

    const FileUpdate& update_;
    RunJournal* journal_;
    size_t jobs_;
    bool wholeImages_;
    std::mutex enginesMutex_;
    std::vector<std::unique_ptr<AudioFile>> spareEngines_;
};

} // namespace velmora
