// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>

namespace velmora {

struct CommandLine;

// Lists the recorded set runs, or puts back what one of them changed (the
// last one not yet undone, unless named): every file it rewrote gets its old
// flags and checksums back byte for byte, and its old modification time. A
// file changed since the run is refused and left as it is. Returns the exit
// status: 0 when every file was put back, 1 otherwise.
int RunUndo(const CommandLine& command, std::ostream& out, std::ostream& err);

} // namespace velmora
