// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SetCommand.h"

#include "cli/CommandLine.h"
#include "cli/FileUpdate.h"
#include "cli/OrderedWork.h"
#include "cli/RunJournal.h"
#include "cli/RunOutput.h"
#include "engine/AudioFile.h"
#include "platform/InterruptWatch.h"

#include <memory>
#include <ostream>

namespace velmora {

namespace {

// Journals older than this, or beyond this many, are removed when a run begins.
constexpr int kJournalDays = 30;
constexpr size_t kJournalCount = 50;

} // namespace

int RunSet(const CommandLine& command, const std::vector<std::string>& files, const SkipRule& skip,
           std::ostream& out, std::ostream& err) {
    UpdateOptions options;
    options.skip = &skip;
    options.choices = command.choices;
    options.dryRun = command.dryRun;
    options.json = command.json;
    options.verbose = command.verbosity == Verbosity::Verbose;
    options.quiet = command.verbosity == Verbosity::Quiet;

    std::unique_ptr<RunJournal> journal;
    if (command.journal && !files.empty()) {
        PruneJournals(kJournalDays, kJournalCount);
        std::string error;
        journal =
            RunJournal::Begin(AskedOf(command.choices), command.choices.firstFrameOnly, error);
        if (!journal) {
            err << "velmora-cli: cannot begin the undo journal: " << error
                << "\nNo file was changed; --no-journal runs without one.\n";
            return 1;
        }
        options.journal = journal.get();
    }

    const FileUpdate update(options);
    std::vector<std::unique_ptr<AudioFile>> engines;
    for (int i = 0; i < command.jobs; ++i) {
        engines.push_back(std::make_unique<AudioFile>());
    }
    // SIGINT, SIGTERM and SIGHUP stop the run between two files, never inside one.
    InterruptWatch::Install();
    RunOutput output(out, err, files.size(), options.quiet);
    size_t done = 0;
    if (!files.empty()) {
        output.Working(0, files.front());
    }
    RunInOrder<FileReport>(
        files.size(), static_cast<size_t>(command.jobs),
        [&](size_t worker, size_t item) {
            FileReport report = update.Run(*engines[worker], files[item]);
            engines[worker]->ReleaseImage();
            return report;
        },
        [&](size_t item, FileReport& report) {
            output.Emit(report);
            done = item + 1;
            if (InterruptWatch::RequestedSignal() != 0) {
                return false;
            }
            if (item + 1 < files.size()) {
                output.Working(item + 1, files[item + 1]);
            }
            return true;
        });
    // Each result is out already; an interrupted run says how far it came instead of counts.
    const int signal = InterruptWatch::RequestedSignal();
    if (signal == 0) {
        output.Summary(
            {options.dryRun ? "would change" : "changed", "unchanged", "skipped", "failed"});
    } else {
        err << "velmora-cli: interrupted; " << done << " of " << files.size() << " files done\n";
    }
    if (journal) {
        journal->RemoveIfEmpty();
    }
    if (journal && command.verbosity == Verbosity::Verbose) {
        err << "velmora-cli: recorded for undo as " << journal->Id() << '\n';
    }
    return signal != 0 ? 128 + signal : output.Status();
}

} // namespace velmora
