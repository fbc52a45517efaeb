// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace velmora {

// What one file of a run gives: its result for standard output, what went
// wrong for standard error, and the word it is counted under in the summary.
struct FileReport {
    std::string out;
    std::string err;
    std::string tally;
    bool failed = false;
};

} // namespace velmora
