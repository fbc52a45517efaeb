// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"

#include "platform/ExecutablePath.h"

namespace velmora {

SettingsFile OpenSettingsFile() {
    const SettingsFiles files = SettingsFilesFor(ExecutablePath());
    // A save into a new place starts from the file read, so that it keeps
    // the other group and everything else that file holds.
    return {IniDocument::FromFile(files.read), files.write};
}

bool WriteSettingsFile(const SettingsFile& file) {
    return !file.store.Changed() || file.store.SaveTo(file.writePath);
}

} // namespace velmora
