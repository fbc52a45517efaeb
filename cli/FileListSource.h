// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace velmora {

// Appends to paths the names in the file at source ("-" for standard input):
// one a line, or each ending with NUL when nulSeparated. Empty names are
// skipped. False, with the system's reason in error, when it cannot be read.
bool ReadFileList(const std::string& source, bool nulSeparated, std::vector<std::string>& paths,
                  std::string& error);

} // namespace velmora
