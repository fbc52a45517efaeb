// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "batch/FileRewrite.h"
#include "cli/FileListing.h"
#include "cli/ShowFormat.h"

namespace velmora {

enum class CommandKind { Show, Set, Check, Undo };

// How much a command prints besides its results.
enum class Verbosity { Quiet, Normal, Verbose };

// What the command line asks for, once it has been found valid.
struct CommandLine {
    CommandKind kind = CommandKind::Show;
    bool json = false;
    Verbosity verbosity = Verbosity::Normal;
    ListingOptions listing;
    std::vector<std::string> paths;
    // A file of further paths, "-" for standard input, one a line or NUL-separated.
    std::optional<std::string> filesFrom;
    bool nullSeparated = false;
    // Fail the files a folder search found that are not MPEG audio, rather than skip them.
    bool strict = false;
    int jobs = 1;
    // For set: the flags to write, every frame and times put back unless told otherwise.
    RewriteChoices choices{.firstFrameOnly = false, .keepTimeStamps = true};
    // For show: print each file in this format instead of the text line.
    std::optional<ShowFormat> format;
    bool dryRun = false;
    bool journal = true;
    // For undo: list the recorded runs, or undo the named ones, or those
    // started since a time (the last that can be undone when neither).
    bool listRuns = false;
    std::vector<std::string> runs;
    std::optional<std::time_t> since;
};

// A valid command, or the exit status to end with at once: 0 after --help or
// --version, 2 after a usage error, whose message has gone to err.
struct ParsedCommandLine {
    std::optional<CommandLine> command;
    int exitStatus = 0;
};

ParsedCommandLine ParseCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace velmora
