// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
// once). Reports come in the order of the files.
//
// When every frame is written (a file is read whole to plan it), each planned
// file of a group keeps its image, with the changes planned, in an engine of
// its own until it is written, its descriptor closed meanwhile; the save opens
// it again and writes only if it is still the file planned, unchanged. So a
// file is read and walked once, and the engines, with their memory, serve
// group after group; such a group ends once the files planned reach
// kGroupBytes, which bounds the memory held. Where only the first frame is
// written, planning reads a few blocks of each file: one engine per job then
// plans, and reads again to write, as fresh memory for every file would cost
// more. A group ends after kGroupFiles files in any case. Without a journal
// there is nothing to wait for: each file is written as soon as it is planned.
class UpdateGroups {
  public:
    static constexpr size_t kGroupFiles = 1024;
    static constexpr int64_t kGroupBytes = int64_t{64} << 20;

    // journal may be none; wholeFiles: planning reads each file whole.
    UpdateGroups(const FileUpdate& update, RunJournal* journal, size_t jobs, bool wholeFiles);
    ~UpdateGroups();
    UpdateGroups(const UpdateGroups&) = delete;
    UpdateGroups& operator=(const UpdateGroups&) = delete;

    // Hands each file's report to emit, in file order; emit returns false to
    // stop. stopRequested is asked before each file is written: once it says
    // yes, no file is begun. Files planned but not written are not reported.
    void Run(const std::vector<std::string>& files,
             const std::function<bool(size_t, const FileReport&)>& emit,
             const std::function<bool()>& stopRequested);

  private:
    // A planned file of a group, the engine that holds it (none where it is
    // to be read again), and its journal record.
    struct Member {
        PlannedUpdate plan;
        AudioFile* engine = nullptr;
        std::optional<int64_t> record;
        bool settled = false; // its journal record says what the write left
    };
    // What writing one file gives.
    struct Written {
        FileReport report;
        bool begun = true;
    };

    void RunWithoutJournal(const std::vector<std::string>& files,
                           const std::function<bool(size_t, const FileReport&)>& emit,
                           const std::function<bool()>& stopRequested);
    // Plans the files of the group that starts at first; false when stopped.
    bool Plan(const std::vector<std::string>& files, size_t first, std::vector<Member>& group,
              const std::function<bool()>& stopRequested);
    // Puts the group's records on the disk; the members whose records could
    // not be written fail, unwritten.
    void Record(const std::vector<std::string>& files, size_t first, std::vector<Member>& group);

    const FileUpdate& update_;
    RunJournal* journal_;
    size_t jobs_;
    bool wholeFiles_;
    // One engine per job, whose memory serves one file after another.
    std::vector<std::unique_ptr<AudioFile>> engines_;
    // One engine per place in a group, holding that file from its plan to
    // its save, and then the next group's.
    std::vector<std::unique_ptr<AudioFile>> held_;
};

} // namespace velmora
