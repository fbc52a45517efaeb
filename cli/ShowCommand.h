// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velmora {

class FoundFiles;
struct CommandLine;
class SkipRule;

// Prints, for each file, the flags players see and the first frame header,
// one line per file in text, as JSON or in the command's format; errors go
// to err. Writes nothing. Files that found lists are opened beneath their
// folder. Returns the exit status: 0 when every file could be read or was
// skipped, 1 otherwise, 128 + the signal when SIGINT, SIGTERM or SIGHUP
// stopped the run between two files.
int RunShow(const CommandLine& command, const std::vector<std::string>& files,
            const FoundFiles& found, const SkipRule& skip, std::ostream& out, std::ostream& err);

} // namespace velmora
