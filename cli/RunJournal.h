// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/FileDescriptor.h"
#include "cli/FileIdentity.h"
#include "engine/FlagRuns.h"

namespace velmora {

// What a set run changed, recorded before it changes it, so that undo can put
// it back. One journal per run, a file of JSON lines under
// $XDG_STATE_HOME/velmora/runs (~/.local/state/velmora/runs by default): a
// head line with the flags asked, then for each file its identity and the old
// flags of its frames as runs of frames that shared them. The records of a
// group of files reach the disk together, before any file of the group is
// written; after each file, a line says what the write left: its new
// identity, or that nothing could be written. Undo appends what it put back
// and what it refused. Only journals the user alone could have written are
// read (cli/JournalFiles.h).

// The folder of the journals.
std::string JournalFolder();

// One file as its journal records it.
struct JournalFile {
    std::string path;
    FileIdentity before;
    std::vector<FlagRun> runs;
    std::optional<FileIdentity> after; // none when the run was cut off before it was rewritten
    bool restored = false;
    // false: the run could not write the file at all, which is as it was.
    bool written = true;
    // An undo found the file changed since the run, or could not reach it.
    bool refused = false;
};

struct JournalRun {
    std::string id; // the journal's name, which sorts by time
    std::string started;
    bool firstFrameOnly = false;
    AskedFlags asked;
    std::vector<JournalFile> files;
    bool undone = false;
    std::time_t startedAt = 0; // the start in seconds since the epoch

    // Files an undo has yet to try: written by the run, neither put back nor refused.
    size_t FilesToUndo() const;
    // Whether every file the run wrote is back as it was.
    bool FullyUndone() const;
    // "done", "cut off" (a crash came between a record and its file's
    // result), "partly undone" (an undo put back some files and refused or
    // did not reach others) or "undone".
    const char* State() const;
};

// A journal open for appending: a new run's, or a recorded run's for undo.
// Lines go out as they come, and only Sync waits for the disk: what a line
// after a file's record says (what the write left, what undo did) may be
// lost to a power loss, and undo then finds it out from the file.
class RunJournal {
  public:
    // Creates a new journal and writes its head, which reaches the disk with
    // the first Sync; none, with the system's reason in error, when it cannot.
    static std::unique_ptr<RunJournal> Begin(const AskedFlags& asked, bool firstFrameOnly,
                                             std::string& error);
    // Opens the journal of a recorded run to append to it.
    static std::unique_ptr<RunJournal> Open(const std::string& id, std::string& error);
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;
    ~RunJournal() = default;

    // Adds the record of a file about to be rewritten to the group that Sync
    // writes, and returns the record's number. The file must wait for Sync.
    int64_t Record(const std::string& path, const FileIdentity& identity,
                   const std::vector<FlagRun>& runs);
    // Writes the records added since the last Sync and waits until they are
    // on the disk; false, with the reason in error, when they may not be.
    bool Sync(std::string& error);
    // The file's state once rewritten (by this run, or back to what this run
    // left by the undo of a later one).
    void RecordAfter(int64_t record, const FileIdentity& identity);
    // Nothing reached the file: it is as it was.
    void RecordNotWritten(int64_t record);
    void MarkRestored(size_t file);
    void MarkRefused(size_t file);
    void MarkUndone();
    const std::string& Id() const { return id_; }
    // A run that wrote no file leaves no journal behind; true when it was removed.
    bool RemoveIfNothingWritten();

  private:
    RunJournal(FileDescriptor folder, FileDescriptor fd, std::string id)
        : folder_(std::move(folder)), fd_(std::move(fd)), id_(std::move(id)) {}
    void Append(const std::string& line);

    FileDescriptor folder_;
    FileDescriptor fd_;
    std::string id_;
    int64_t records_ = 0;
    int64_t written_ = 0;
    std::string pending_; // records not yet synced
    bool synced_ = false;
    std::mutex mutex_;
};

// Whether run a began before run b, by their ids.
bool RunBefore(const std::string& a, const std::string& b);

// The recorded runs that can be trusted, oldest first; each journal that
// cannot (or the whole folder) is left out with a line in warnings.
std::vector<std::string> ListRunIds(std::vector<std::string>& warnings);
std::optional<JournalRun> ReadRun(const std::string& id, std::string& error);
// Whether the run's journal says it is undone, read from its end alone: far
// cheaper than ReadRun for a large journal.
bool IsUndone(const std::string& id);

// Removes the journals of runs older than maxAgeDays and, while all journals
// together take more than maxBytes, those of undone runs, oldest first: a run
// that is not undone stays for maxAgeDays whatever the size. Returns a line
// for each journal removed and for each that was ignored.
std::vector<std::string> PruneJournals(int maxAgeDays, int64_t maxBytes);

} // namespace velmora
