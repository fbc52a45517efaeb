// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"
#include "cli/PathExpansion.h"
#include "cli/SetCommand.h"
#include "cli/ShowCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!parsed.command) {
        return parsed.exitStatus;
    }
    const CommandLine& command = *parsed.command;

    const ExpandedPaths expanded = ExpandPaths(command.paths, command.recurse);
    if (!command.quiet) {
        for (const std::string& folder : expanded.emptyFolders) {
            std::cerr << "velmora-cli: " << folder << ": no supported files found\n";
        }
    }

    if (command.kind == CommandKind::Show) {
        return RunShow(expanded.files, command.json, std::cout);
    }
    return RunSet(expanded.files, command.choices, command.json,
                  WantsProgress(expanded.files.size(), command.quiet), std::cout);
}
