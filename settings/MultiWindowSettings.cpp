// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/MultiWindowSettings.h"

#include "settings/MultiSettingsPass.h"
#include "settings/SettingsFile.h"
#include "settings/WidgetPlacement.h"

// Joins the multiple-file window to its settings pass: each function opens the settings file,
// wraps the window in a WidgetPlacement for its position and size, and hands both on with the
// options.
void LoadMultiWindowSettings(QWidget& window, MultiSettings& settings) {
    SettingsFile file = OpenSettingsFile();
    WidgetPlacement placement(window);
    LoadMultiSettings(file.Store, file.ExecutableFolder, placement, settings);
}

void SaveMultiWindowSettings(QWidget& window, const MultiSettings& settings) {
    SettingsFile file = OpenSettingsFile();
    WidgetPlacement placement(window);
    SaveMultiSettings(file.Store, placement, settings);
}
