// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniFile.h"
#include "settings/BandSettings.h"
#include "settings/FontRecord.h"
#include "settings/SettingsTable.h"
#include "settings/WindowPlace.h"

#include <span>
#include <string>
#include <vector>

namespace velmora {

// Sections "Form", "Frame", "TimeStamp", "Folder", "CoolBar", "Font",
// "Font\Style" and "Recent": the main window's place, the single-file
// editor's options, the tool area's bands, the path field's font and the
// files File > Open Recent offers.
struct MainWindowSettings {
    WindowPlace place;
    // Single-file saving rewrites the first frame header only.
    bool firstFrameOnly = false;
    // Single-file saving puts the file's time stamps back ("TimeStamp",
    // "NotUpdate", which keeps its stored name).
    bool keepTimeStamps = false;
    // Where the open dialog starts.
    std::string initialFolder;
    std::vector<BandState> bands;
    FontRecord font;
    // Newest first.
    std::vector<std::string> recentFiles;
};

// The plain keys, in the order of the file's layout; the bands and the font
// follow them through their own passes.
std::span<const SettingsKey<MainWindowSettings>> MainWindowKeys();

// What a missing plain key gives; the open dialog starts in startFolder.
MainWindowSettings MainWindowDefaults(const std::string& startFolder);

// The load reads the plain keys, the bands, the font, then the recent files;
// the save writes the plain keys, the font, the bands, then the recent
// files, and stops silently at a write
// that fails, keeping what came before; it returns whether it ran to its end.
// Font sizes follow the screen's pixels per inch.
MainWindowSettings LoadMainWindowSettings(const IniStore& store, const std::string& startFolder,
                                          int pixelsPerInch);
bool SaveMainWindowSettings(IniStore& store, const MainWindowSettings& settings, int pixelsPerInch);

} // namespace velmora
