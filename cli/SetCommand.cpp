// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SetCommand.h"

#include "cli/CommandLine.h"
#include "cli/FileUpdate.h"
#include "cli/RunJournal.h"
#include "cli/RunOutput.h"
#include "cli/UpdateGroups.h"
#include "platform/StopSignals.h"

#include <memory>
#include <ostream>

namespace velmora {

namespace {

// When a run begins, the journals of runs older than this are removed, and
// those of undone runs while all journals together take more than this.
constexpr int kJournalDays = 30;
constexpr int64_t kJournalBytes = int64_t{64} << 20;

} // namespace

int RunSet(const CommandLine& command, const std::vector<std::string>& files,
           const FoundFiles& found, const SkipRule& skip, std::ostream& out, std::ostream& err) {
    UpdateOptions options;
    options.skip = &skip;
    options.choices = command.choices;
    options.dryRun = command.dryRun;
    options.json = command.json;
    options.verbose = command.verbosity == Verbosity::Verbose;
    options.quiet = command.verbosity == Verbosity::Quiet;
    options.found = &found;

    std::unique_ptr<RunJournal> journal;
    if (command.journal && !files.empty()) {
        // Said even with -q: a journal removed is a run that can no longer be undone.
        for (const std::string& line : PruneJournals(kJournalDays, kJournalBytes)) {
            err << "velmora-cli: " << line << '\n';
        }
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
    RunOutput output(out, err, files.size(), options.quiet);
    if (!files.empty()) {
        output.Working(0, files.front());
    }
    UpdateGroups groups(update, journal.get(), static_cast<size_t>(command.jobs),
                        !command.choices.firstFrameOnly);
    // SIGINT, SIGTERM and SIGHUP, held since main(), stop the run between two
    // files: no file is begun after one came, and each file begun is finished.
    groups.Run(
        files,
        [&](size_t item, const FileReport& report) {
            output.Emit(report);
            if (item + 1 < files.size()) {
                output.Working(item + 1, files[item + 1]);
            }
            return true;
        },
        [] { return StopSignals::Requested() != 0; });
    // Each result is out already; an interrupted run says how far it came instead of counts.
    const int signal = StopSignals::Requested();
    if (signal == 0) {
        output.Summary(
            {options.dryRun ? "would change" : "changed", "unchanged", "skipped", "failed"});
    } else {
        output.Interrupted();
    }
    // A journal removed because no file was written is not told of.
    if (journal && !journal->RemoveIfNothingWritten() && command.verbosity == Verbosity::Verbose) {
        err << "velmora-cli: recorded for undo as " << journal->Id() << '\n';
    }
    return signal != 0 ? 128 + signal : output.Status();
}

} // namespace velmora
