// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"

#include "platform/ExecutablePath.h"
#include "platform/PathNames.h"

namespace velmora {

SettingsFile OpenSettingsFile() {
    const std::string executable = ExecutablePath();
    return {IniFile(SettingsFilePath(executable)), FolderOfPath(executable)};
}

} // namespace velmora
