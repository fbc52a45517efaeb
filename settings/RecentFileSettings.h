// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniFile.h"

#include <string>
#include <vector>

namespace velmora {

// Section "Recent", the program's own: the files File > Open Recent offers,
// newest first, one a key ("File1", "File2", ...).

// Every file from "File1" on, up to the first key that is missing or empty.
std::vector<std::string> LoadRecentFiles(const IniStore& store);

// Writes the files from "File1" on, then an empty "File" key after the last,
// so that the load ends there. False at the first write that fails.
bool SaveRecentFiles(IniStore& store, const std::vector<std::string>& paths);

} // namespace velmora
