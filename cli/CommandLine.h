// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "batch/FileRewrite.h"

enum class CommandKind { Show, Set };

// What the command line asks for, once it has been found valid.
struct CommandLine {
    CommandKind kind = CommandKind::Show;
    bool json = false;
    bool quiet = false;
    bool recurse = true;
    // For set: the flags to write, every frame and times put back unless told otherwise.
    RewriteChoices choices{.FirstFrameOnly = false, .NotUpdateTimeStamp = true};
    std::vector<std::string> paths;
};

// A valid command, or the exit status to end with at once: 0 after --help or
// --version, 2 after a usage error, whose message has gone to err.
struct ParsedCommandLine {
    std::optional<CommandLine> command;
    int exitStatus = 0;
};

ParsedCommandLine ParseCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);
