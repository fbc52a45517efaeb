// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"

#include "platform/ExecutablePath.h"
#include "platform/PathNames.h"

SettingsFile OpenSettingsFile() {
    const std::string executable = ExecutablePath();
    return {TIniFile(SettingsFilePath(executable)), FolderOfPath(executable)};
}
