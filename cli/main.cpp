// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CheckCommand.h"
#include "cli/CommandLine.h"
#include "cli/FileListSource.h"
#include "cli/FileListing.h"
#include "cli/PathText.h"
#include "cli/SetCommand.h"
#include "cli/ShowCommand.h"
#include "cli/SkipRule.h"
#include "cli/UndoCommand.h"
#include "platform/StopSignals.h"

#include <csignal>
#include <iostream>
#include <utility>

namespace velmora {
namespace {

int RunCommandLine(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!parsed.command) {
        return parsed.exitStatus;
    }
    const CommandLine& command = *parsed.command;
    if (command.kind == CommandKind::Undo) {
        return RunUndo(command, std::cout, std::cerr);
    }

    std::vector<std::string> paths = command.paths;
    if (command.filesFrom) {
        std::string error;
        if (!ReadFileList(*command.filesFrom, command.nullSeparated, paths, error)) {
            std::cerr << "velmora-cli: " << error << '\n';
            return 1;
        }
    }
    FileListing listing = ListFiles(paths, command.listing);
    // A folder that cannot be searched is a failure: its files were not worked on.
    bool searchFailed = false;
    for (const ListingProblem& problem : listing.problems) {
        std::cerr << "velmora-cli: " << PathForText(problem.path)
                  << ": cannot search the folder: " << problem.reason << '\n';
        searchFailed = true;
    }
    for (const std::string& folder : listing.emptyFolders) {
        std::cerr << "velmora-cli: " << PathForText(folder) << ": no supported files found\n";
        searchFailed = true;
    }
    if (listing.files.empty()) {
        // A list read from a terminal or a pipe ends at a signal, too.
        if (const int signal = StopSignals::Requested(); signal != 0) {
            std::cerr << "velmora-cli: interrupted\n";
            return 128 + signal;
        }
        if (!searchFailed) {
            std::cerr << "velmora-cli: no files to work on\n";
        }
        return 1;
    }

    const SkipRule skip(listing.found, command.strict);
    int status = 0;
    switch (command.kind) {
    case CommandKind::Show:
        status = RunShow(command, listing.files, listing.found, skip, std::cout, std::cerr);
        break;
    case CommandKind::Set:
        status = RunSet(command, listing.files, listing.found, skip, std::cout, std::cerr);
        break;
    case CommandKind::Check:
        status = RunCheck(command, listing.files, listing.found, skip, std::cout, std::cerr);
        break;
    case CommandKind::Undo:
        break;
    }
    return status == 0 && searchFailed ? 1 : status;
}

} // namespace
} // namespace velmora

int main(int argc, char** argv) {
    // Before any thread exists, so that every thread holds them.
    velmora::StopSignals::Hold();
    // A reader of the results that goes away (set ... | head) would end the
    // program with SIGPIPE while another job is part-way through a file: the
    // write fails instead, and the run stops between files (RunOutput).
    std::signal(SIGPIPE, SIG_IGN);
    return velmora::RunCommandLine(argc, argv);
}
