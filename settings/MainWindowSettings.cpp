// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/MainWindowSettings.h"

#include "settings/FontSettings.h"

#include <array>

namespace velmora {

namespace {

using Group = MainWindowSettings;

const std::array<SettingsKey<Group>, 7> kKeys = {{
    {"Form", "Top", [](Group& g) -> int32_t& { return g.place.top; }},
    {"Form", "Left", [](Group& g) -> int32_t& { return g.place.left; }},
    {"Form", "Width", [](Group& g) -> int32_t& { return g.place.width; }},
    {"Form", "Height", [](Group& g) -> int32_t& { return g.place.height; }},
    {"Frame", "FirstOnly", [](Group& g) -> bool& { return g.firstFrameOnly; }},
    {"TimeStamp", "NotUpdate", [](Group& g) -> bool& { return g.keepTimeStamps; }},
    {"Folder", "Init", [](Group& g) -> std::string& { return g.initialFolder; }},
}};

} // namespace

std::span<const SettingsKey<MainWindowSettings>> MainWindowKeys() {
    return kKeys;
}

MainWindowSettings MainWindowDefaults(const std::string& startFolder) {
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
    settings.bands = LoadBandLayout(store);
    settings.font = LoadPathFieldFont(store, pixelsPerInch);
    return settings;
}

bool SaveMainWindowSettings(IniStore& store, const MainWindowSettings& settings,
                            int pixelsPerInch) {
    return SaveGroup(store, MainWindowKeys(), settings) &&
           SavePathFieldFont(store, settings.font, pixelsPerInch) &&
           SaveBandLayout(store, settings.bands);
}

} // namespace velmora
