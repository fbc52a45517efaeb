// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/MainWindowSettings.h"

#include "settings/FontSettings.h"
#include "settings/RecentFileSettings.h"

#include <array>

namespace velmora {

namespace {

using MainGroup = MainWindowSettings;

// Loads and saves the main window's settings as one plain value, without touching a window. The
// table covers the simple fields, each reached through a lambda returning a reference, so both
// directions share one list. Bands, font and recent files go through functions of their own, after
// the table.
const std::array<SettingsKey<MainGroup>, 7> kMainWindowKeys = {{
    {"Form", "Top", [](MainGroup& g) -> int32_t& { return g.place.top; }},
    {"Form", "Left", [](MainGroup& g) -> int32_t& { return g.place.left; }},
    {"Form", "Width", [](MainGroup& g) -> int32_t& { return g.place.width; }},
    {"Form", "Height", [](MainGroup& g) -> int32_t& { return g.place.height; }},
    {"Frame", "FirstOnly", [](MainGroup& g) -> bool& { return g.firstFrameOnly; }},
    {"TimeStamp", "NotUpdate", [](MainGroup& g) -> bool& { return g.keepTimeStamps; }},
    {"Folder", "Init", [](MainGroup& g) -> std::string& { return g.initialFolder; }},
}};

} // namespace

std::span<const SettingsKey<MainWindowSettings>> MainWindowKeys() {
    return kMainWindowKeys;
}

MainWindowSettings MainWindowDefaults(const std::string& startFolder) {
    // Only the table's fields are set here; bands, font and recent files are left for the load to
    // fill.
    MainWindowSettings defaults;
    defaults.place = {100, 100, 587, 133};
    defaults.firstFrameOnly = true;
    defaults.keepTimeStamps = true;
    defaults.initialFolder = startFolder;
    return defaults;
}

MainWindowSettings LoadMainWindowSettings(const IniStore& store, const std::string& startFolder,
                                          int pixelsPerInch) {
    MainWindowSettings settings =
        LoadGroup(store, MainWindowKeys(), MainWindowDefaults(startFolder));
    // These three must follow LoadGroup, whose result sets the whole value.
    settings.bands = LoadBandLayout(store);
    settings.font = LoadPathFieldFont(store, pixelsPerInch);
    settings.recentFiles = LoadRecentFiles(store);
    return settings;
}

bool SaveMainWindowSettings(IniStore& store, const MainWindowSettings& settings,
                            int pixelsPerInch) {
    // A failed write skips every group after it, recent files being last. Pass the pixels per inch
    // that the font's height was made for: -13 is saved as 10 points at 96, but as 8 at 120.
    return SaveGroup(store, MainWindowKeys(), settings) &&
           SavePathFieldFont(store, settings.font, pixelsPerInch) &&
           SaveBandLayout(store, settings.bands) && SaveRecentFiles(store, settings.recentFiles);
}

} // namespace velmora
