// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/UndoCommand.h"

#include "cli/CommandLine.h"
#include "cli/FileRestore.h"
#include "cli/PathText.h"
#include "cli/ResultLines.h"
#include "cli/RunJournal.h"
#include "cli/RunOutput.h"
#include "engine/AudioFile.h"

#include <ostream>

namespace velmora {

namespace {

const char* StateOf(const JournalRun& run) {
    if (run.undone) {
        return "undone";
    }
    for (const JournalFile& file : run.files) {
        if (!file.after && !file.restored) {
            return "cut off";
        }
    }
    return "done";
}

int ListRuns(const CommandLine& command, std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const std::string& id : ListRunIds()) {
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
                                        {"files", run->files.size()},
                                        {"state", StateOf(*run)}};
            out << JsonLine(line);
        } else {
            out << id << "  " << run->started << "  " << run->files.size() << " files  "
                << StateOf(*run) << '\n';
        }
    }
    return status;
}

// The newest run not yet undone.
std::optional<std::string> LastRun() {
    const std::vector<std::string> ids = ListRunIds();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        std::string error;
        const std::optional<JournalRun> run = ReadRun(*it, error);
        if (run && !run->undone) {
            return *it;
        }
    }
    return std::nullopt;
}

// A file put back is again as the earlier runs left it, though with a new
// status-change time: their journals learn its new state, so that they can be
// undone in turn.
void HandOnToEarlierRuns(const std::string& id,
                         const std::vector<std::pair<FileIdentity, FileIdentity>>& putBack) {
    for (const std::string& earlier : ListRunIds()) {
        if (earlier == id) {
            break;
        }
        std::string error;
        const std::optional<JournalRun> run = ReadRun(earlier, error);
        if (!run || run->undone) {
            continue;
        }
        for (size_t j = 0; j < run->files.size(); ++j) {
            const JournalFile& file = run->files[j];
            for (const auto& [before, now] : putBack) {
                if (file.after && !file.restored && file.after->SameState(before)) {
                    MarkAfter(earlier, j, now);
                }
            }
        }
    }
}

} // namespace

int RunUndo(const CommandLine& command, std::ostream& out, std::ostream& err) {
    if (command.listRuns) {
        return ListRuns(command, out, err);
    }
    const std::optional<std::string> id = command.run ? command.run : LastRun();
    if (!id) {
        err << "velmora-cli: no recorded run to undo in " << JournalFolder() << '\n';
        return 1;
    }
    std::string error;
    const std::optional<JournalRun> run = ReadRun(*id, error);
    if (!run) {
        err << "velmora-cli: " << error << '\n';
        return 1;
    }
    if (run->undone) {
        err << "velmora-cli: run " << *id << " is already undone\n";
        return 1;
    }
    const bool quiet = command.verbosity == Verbosity::Quiet;
    AudioFile engine;
    std::vector<std::pair<FileIdentity, FileIdentity>> putBack;
    RunOutput output(out, err, run->files.size(), quiet);
    for (size_t i = 0; i < run->files.size(); ++i) {
        const JournalFile& file = run->files[i];
        output.Working(i, file.path);
        const FileRestoreResult result = RestoreFile(engine, *run, file);
        engine.ReleaseImage();
        if (result.written) {
            MarkRestored(*id, i);
            if (result.now) {
                putBack.emplace_back(file.before, *result.now);
            }
        }
        if (result.outcome == FileRestoreOutcome::Failed) {
            output.Emit(FailureReport(file.path, result.error, std::nullopt, command.json));
            continue;
        }
        FileReport report;
        report.tally = "put back";
        if (command.json) {
            nlohmann::ordered_json line = ResultJson(file.path, {}, std::nullopt);
            line["result"] =
                result.outcome == FileRestoreOutcome::Restored ? "put back" : "already put back";
            line["frames_changed"] = result.framesChanged;
            report.out = JsonLine(line);
        } else if (!quiet) {
            report.out =
                PathForText(file.path) + ": " +
                (result.outcome == FileRestoreOutcome::Restored ? "put back" : "already put back") +
                (command.verbosity == Verbosity::Verbose
                     ? " (" + std::to_string(result.framesChanged) +
                           (result.framesChanged == 1 ? " frame header)" : " frame headers)")
                     : "") +
                '\n';
        }
        output.Emit(report);
    }
    HandOnToEarlierRuns(*id, putBack);
    output.Summary({"put back", "failed"});
    if (output.Status() == 0) {
        MarkUndone(*id);
    }
    return output.Status();
}

} // namespace velmora
