// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Prints the first frame header of each file, one line per file, in text or
// as JSON; writes nothing. Returns the exit status: 0 when every file could be
// read, 1 otherwise.
int RunShow(const std::vector<std::string>& files, bool json, std::ostream& out);
