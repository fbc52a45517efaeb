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
// A planned file is read again when it is written and written only if it is
// still as planned: holding the image of every file of a group would cost
// more, in fresh memory, than reading it again from the page cache, and one
// image per job serves the whole run. A group ends after kGroupFiles files or,
// when every frame is written (a file is read whole to plan it), once the
// files planned reach kGroupBytes, so that they are still in the page cache
// when read again and results keep coming. Without a journal there is
// nothing to wait for: each file is written as soon as it is planned.
class UpdateGroups {
  public:
    static constexpr size_t kGroupFiles = 1024;
    static constexpr int64_t kGroupBytes = int64_t{256} << 20;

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
    // A planned file of a group and its journal record.
    struct Member {
        PlannedUpdate plan;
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
};

} // namespace velmora
