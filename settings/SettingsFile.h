// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniDocument.h"

#include <string>

namespace velmora {

// The running program's settings file, worked out anew for every pass. A load pass reads the store;
// a save pass writes into the store and then WriteSettingsFile puts it into the file at once.
struct SettingsFile {
    IniDocument store;
    // Where a save goes: the file read, or the config folder's where the
    // file read cannot be written.
    std::string writePath;
};

SettingsFile OpenSettingsFile();

// Writes what a save pass put into the store, in one replacement of the
// file; nothing when the pass wrote nothing. False when the file could not
// be written.
bool WriteSettingsFile(const SettingsFile& file);

} // namespace velmora
