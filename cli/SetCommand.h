// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "batch/FileRewrite.h"

// Rewrites each file with the given choices, one line per file on out: text
// ("PATH: OK", or the failure) or JSON. With showProgress, a line on stderr
// tells how many files are done while they are worked on. Returns the exit
// status: 0 when every file was rewritten, 1 otherwise.
int RunSet(const std::vector<std::string>& files, const RewriteChoices& choices, bool json,
           bool showProgress, std::ostream& out);

// Progress only for a person watching: several files, stderr a terminal, not --quiet.
bool WantsProgress(size_t fileCount, bool quiet);
