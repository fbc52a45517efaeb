// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/UndoCommand.h"

#include "cli/CommandLine.h"
#include "cli/FileRestore.h"
#include "cli/PathText.h"
#include "cli/ResultLines.h"
#include "cli/RunJournal.h"
#include "cli/RunOutput.h"
#include "engine/AudioFile.h"
#include "platform/StopSignals.h"

#include <algorithm>
#include <map>
#include <ostream>

namespace velmora {

namespace {

size_t WrittenFiles(const JournalRun& run) {
    return static_cast<size_t>(std::count_if(run.files.begin(), run.files.end(),
                                             [](const JournalFile& f) { return f.written; }));
}

// "put back" only where the file's bytes were written.
const char* ResultWord(FileRestoreOutcome outcome) {
    switch (outcome) {
    case FileRestoreOutcome::AlreadyRestored:
        return "already put back";
    case FileRestoreOutcome::NothingToPutBack:
        return "nothing to put back";
    case FileRestoreOutcome::Restored:
    case FileRestoreOutcome::Failed:
        break;
    }
    return "put back";
}

int ListRuns(const CommandLine& command, const std::vector<std::string>& ids, std::ostream& out,
             std::ostream& err) {
    int status = 0;
    for (const std::string& id : ids) {
        std::string error;
        const std::optional<JournalRun> run = ReadRun(id, error);
        if (!run) {
            err << "velmora-cli: " << error << '\n';
            status = 1;
            continue;
        }
        if (command.json) {
            nlohmann::ordered_json line{{"run", id},
                                        {"started", run->started},
                                        {"files", WrittenFiles(*run)},
                                        {"state", run->State()}};
            out << JsonLine(line);
        } else {
            const size_t files = WrittenFiles(*run);
            out << id << "  " << run->started << "  " << files
                << (files == 1 ? " file  " : " files  ") << run->State() << '\n';
        }
    }
    return status;
}

// A run chosen to undo, as read when it was chosen.
struct ChosenRun {
    std::string id;
    std::optional<JournalRun> run; // none when it could not be read
    std::string error;
};

// The runs to undo, newest first: those named, those started since the time
// asked that can still be undone, or the newest run that can. None, with the
// reason told, when there is nothing to undo.
std::vector<ChosenRun> RunsToUndo(const CommandLine& command, const std::vector<std::string>& ids,
                                  std::ostream& err) {
    std::vector<ChosenRun> chosen;
    if (!command.runs.empty()) {
        std::vector<std::string> named = command.runs;
        std::sort(named.begin(), named.end(),
                  [](const std::string& a, const std::string& b) { return RunBefore(b, a); });
        named.erase(std::unique(named.begin(), named.end()), named.end());
        for (const std::string& id : named) {
            ChosenRun run{id, std::nullopt, {}};
            run.run = ReadRun(id, run.error);
            chosen.push_back(std::move(run));
        }
        return chosen;
    }
    size_t partlyUndone = 0;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        ChosenRun run{*it, std::nullopt, {}};
        run.run = ReadRun(*it, run.error);
        if (!run.run || run.run->undone || run.run->FilesToUndo() == 0) {
            if (run.run && !run.run->FullyUndone()) {
                ++partlyUndone;
            }
            continue;
        }
        if (command.since && run.run->startedAt < *command.since) {
            break;
        }
        chosen.push_back(std::move(run));
        if (!command.since) {
            break;
        }
    }
    if (chosen.empty()) {
        err << "velmora-cli: no recorded run to undo" << (command.since ? " since that time" : "")
            << " in " << JournalFolder() << '\n';
        // Runs whose other files were refused are not offered again by
        // themselves; say that they are there, and how to try them again.
        if (partlyUndone > 0) {
            err << "velmora-cli: " << partlyUndone << (partlyUndone == 1 ? " run" : " runs")
                << " partly undone, with files changed since (undo --list shows "
                << (partlyUndone == 1 ? "it" : "them") << "; undo RUN tries again)\n";
        }
    }
    return chosen;
}

// A file put back is again as the earlier runs left it, though with a new
// status-change time: their journals learn its new state, so that they can be
// undone in turn.
void HandOnToEarlierRuns(const std::string& id, const std::vector<std::string>& ids,
                         const std::vector<std::pair<FileIdentity, FileIdentity>>& putBack) {
    if (putBack.empty()) {
        return;
    }
    std::multimap<std::pair<uint64_t, uint64_t>, const std::pair<FileIdentity, FileIdentity>*>
        byFile;
    for (const auto& change : putBack) {
        byFile.emplace(std::make_pair(change.first.device, change.first.inode), &change);
    }
    for (const std::string& earlier : ids) {
        if (earlier == id) {
            break;
        }
        if (IsUndone(earlier)) {
            continue;
        }
        std::string error;
        const std::optional<JournalRun> run = ReadRun(earlier, error);
        if (!run || run->undone) {
            continue;
        }
        std::unique_ptr<RunJournal> journal;
        for (size_t j = 0; j < run->files.size(); ++j) {
            const JournalFile& file = run->files[j];
            if (!file.after || file.restored) {
                continue;
            }
            const auto [from, to] = byFile.equal_range({file.after->device, file.after->inode});
            for (auto it = from; it != to; ++it) {
                const auto& [before, now] = *it->second;
                if (!file.after->SameState(before)) {
                    continue;
                }
                if (!journal) {
                    journal = RunJournal::Open(earlier, error);
                }
                if (journal) {
                    journal->RecordAfter(static_cast<int64_t>(j), now);
                }
            }
        }
    }
}

// Puts back the files of one run that it wrote; the run's journal learns
// which were put back and which refused. False when the run could not be undone at all.
bool UndoRun(const CommandLine& command, const ChosenRun& chosen,
             const std::vector<std::string>& ids, RunOutput& output, size_t& worked,
             std::ostream& err) {
    const std::string& id = chosen.id;
    std::string error = chosen.error;
    const std::optional<JournalRun>& run = chosen.run;
    std::unique_ptr<RunJournal> journal = run ? RunJournal::Open(id, error) : nullptr;
    if (!journal) {
        err << "velmora-cli: " << error << '\n';
        return false;
    }
    if (run->FullyUndone()) {
        err << "velmora-cli: run " << id << " is already undone\n";
        return false;
    }
    const bool quiet = command.verbosity == Verbosity::Quiet;
    AudioFile engine;
    std::vector<std::pair<FileIdentity, FileIdentity>> putBack;
    bool allBack = true;
    for (size_t i = 0; i < run->files.size() && StopSignals::Requested() == 0; ++i) {
        const JournalFile& file = run->files[i];
        // A file the run could not write is as it was: there is nothing to put back.
        if (!file.written) {
            continue;
        }
        output.Working(worked++, file.path);
        const FileRestoreResult result = RestoreFile(engine, *run, file);
        engine.CloseFile();
        if (result.written) {
            journal->MarkRestored(i);
            if (result.now) {
                putBack.emplace_back(file.before, *result.now);
            }
        } else if (result.outcome == FileRestoreOutcome::Failed) {
            journal->MarkRefused(i);
            allBack = false;
        }
        if (result.outcome == FileRestoreOutcome::Failed) {
            output.Emit(FailureReport(file.path, result.error, std::nullopt, command.json));
            continue;
        }
        FileReport report;
        report.tally = ResultWord(result.outcome);
        if (command.json) {
            nlohmann::ordered_json line = ResultJson(file.path, {}, std::nullopt);
            line["result"] = report.tally;
            line["frames_changed"] = result.framesChanged;
            report.out = JsonLine(line);
        } else if (!quiet) {
            report.out =
                PathForText(file.path) + ": " + report.tally +
                (command.verbosity == Verbosity::Verbose
                     ? " (" + std::to_string(result.framesChanged) +
                           (result.framesChanged == 1 ? " frame header)" : " frame headers)")
                     : "") +
                '\n';
        }
        output.Emit(report);
    }
    // A run stopped by a signal before its last file is not yet undone.
    if (allBack && StopSignals::Requested() == 0) {
        journal->MarkUndone();
    }
    journal.reset();
    HandOnToEarlierRuns(id, ids, putBack);
    return true;
}

} // namespace

int RunUndo(const CommandLine& command, std::ostream& out, std::ostream& err) {
    std::vector<std::string> warnings;
    const std::vector<std::string> ids = ListRunIds(warnings);
    for (const std::string& warning : warnings) {
        err << "velmora-cli: " << warning << '\n';
    }
    if (command.listRuns) {
        return ListRuns(command, ids, out, err);
    }
    std::vector<ChosenRun> chosen = RunsToUndo(command, ids, err);
    if (chosen.empty()) {
        return 1;
    }
    size_t total = 0;
    for (const ChosenRun& run : chosen) {
        total += run.run ? WrittenFiles(*run.run) : 0;
    }
    RunOutput output(out, err, total, command.verbosity == Verbosity::Quiet);
    size_t worked = 0;
    bool allRuns = true;
    for (size_t i = 0; i < chosen.size() && StopSignals::Requested() == 0; ++i) {
        // The undo of a newer run may have told this one of its files' new state.
        if (i > 0 && chosen[i].run) {
            chosen[i].run = ReadRun(chosen[i].id, chosen[i].error);
        }
        allRuns = UndoRun(command, chosen[i], ids, output, worked, err) && allRuns;
    }
    if (const int signal = StopSignals::Requested(); signal != 0) {
        output.Interrupted();
        return 128 + signal;
    }
    output.Summary({"put back", "already put back", "nothing to put back", "failed"});
    return allRuns ? output.Status() : 1;
}

} // namespace velmora
