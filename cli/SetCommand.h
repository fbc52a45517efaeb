// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace velmora {

class FoundFiles;
struct CommandLine;
class SkipRule;

// Sets the asked flags in each file, one result per file on out (text or
// JSON), errors and the summary on err. Unless told not to, the run is
// recorded for undo first; files that found lists are opened beneath their
// folder, and those skip allows are skipped when not MPEG audio. Returns the
// exit status: 0 when every file succeeded or was skipped, 1 otherwise,
// 128 + the signal when SIGINT, SIGTERM or SIGHUP stopped the run between two
// files.
int RunSet(const CommandLine& command, const std::vector<std::string>& files,
           const FoundFiles& found, const SkipRule& skip, std::ostream& out, std::ostream& err);

} // namespace velmora
