// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/FileIdentity.h"
#include "engine/FlagRuns.h"

namespace velmora {

// What a set run changed, recorded before it changes it, so that undo can put
// it back. One journal per run, a file of JSON lines under
// $XDG_STATE_HOME/velmora/runs (~/.local/state/velmora/runs by default): a
// head line with the flags asked, then for each file, written and flushed to
// the disk before the file is touched, its identity and the old flags of its
// frames as runs of frames that shared them; after the file is rewritten,
// its new identity. Undo appends what it put back.

// The folder of the journals.
std::string JournalFolder();

// One file as its journal records it.
struct JournalFile {
    std::string path;
    FileIdentity before;
    std::vector<FlagRun> runs;
    std::optional<FileIdentity> after; // none when the run was cut off before it was rewritten
    bool restored = false;
};

struct JournalRun {
    std::string id; // the journal's name, which sorts by time
    std::string started;
    bool firstFrameOnly = false;
    AskedFlags asked;
    std::vector<JournalFile> files;
    bool undone = false;
};

class RunJournal {
  public:
    // Creates a new journal and writes its head to the disk; none, with the
    // system's reason in error, when it cannot.
    static std::unique_ptr<RunJournal> Begin(const AskedFlags& asked, bool firstFrameOnly,
                                             std::string& error);
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;
    ~RunJournal();

    // Records a file about to be rewritten and waits until the record is on
    // the disk. Returns the record's number; none when it could not be written.
    std::optional<int64_t> RecordBefore(const std::string& path, const FileIdentity& identity,
                                        const std::vector<FlagRun>& runs, std::string& error);
    // Records the file's state once rewritten.
    void RecordAfter(int64_t record, const FileIdentity& identity);
    const std::string& Id() const { return id_; }
    // A run that changed no file leaves no journal behind.
    void RemoveIfEmpty();

  private:
    RunJournal(int fd, std::string id) : fd_(fd), id_(std::move(id)) {}
    bool Append(const std::string& line, bool sync);

    int fd_ = -1;
    std::string id_;
    int64_t records_ = 0;
    std::mutex mutex_;
};

// The recorded runs, oldest first.
std::vector<std::string> ListRunIds();
std::optional<JournalRun> ReadRun(const std::string& id, std::string& error);
// Appends lines to a run's journal: a file put back, or the whole run undone.
bool MarkRestored(const std::string& id, size_t file);
bool MarkUndone(const std::string& id);
// Records a file's new state in a run's journal: an undo of a later run put
// the file back to what this run left.
bool MarkAfter(const std::string& id, size_t file, const FileIdentity& identity);

// Removes journals older than maxAgeDays and all but the newest maxCount.
void PruneJournals(int maxAgeDays, size_t maxCount);

} // namespace velmora
