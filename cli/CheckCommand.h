// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velmora {

class FoundFiles;
struct CommandLine;
class SkipRule;

// Walks every frame of each file and reports how its flags are spread, the
// state of its checksums and where the walk stopped; writes nothing. Returns
// the exit status: 1 when a file could not be read (and was not skipped), has
// audio frames with mixed flags or a checksum that does not hold, 0
// otherwise, 128 + the signal when SIGINT, SIGTERM or SIGHUP stopped the run
// between two files. Files that found lists are opened beneath their folder.
int RunCheck(const CommandLine& command, const std::vector<std::string>& files,
             const FoundFiles& found, const SkipRule& skip, std::ostream& out, std::ostream& err);

} // namespace velmora
