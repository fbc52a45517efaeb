// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniFile.h"

#include <string>

namespace velmora {

// The running program's settings file, worked out anew for every pass, with
// the program's own folder: the default start folder of both open dialogs.
struct SettingsFile {
    IniFile store;
    std::string executableFolder;
};

SettingsFile OpenSettingsFile();

} // namespace velmora
