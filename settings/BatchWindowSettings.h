// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchSettings.h"
#include "platform/IniFile.h"
#include "settings/SettingsTable.h"
#include "settings/WindowPlace.h"

#include <span>
#include <string>

namespace velmora {

// Section "Multi": the multiple-file window's place and its options.
struct BatchWindowSettings {
    WindowPlace place;
    BatchSettings batch;
};

// The group's keys in the order of the file's layout.
std::span<const SettingsKey<BatchWindowSettings>> BatchWindowKeys();

// What a missing key gives; the Browse dialog starts in startFolder.
BatchWindowSettings BatchWindowDefaults(const std::string& startFolder);

// Values are taken as read, with no range check. A save stops silently at the
// first write that fails; what came before stays. It returns whether it ran
// to its end.
BatchWindowSettings LoadBatchWindowSettings(const IniStore& store, const std::string& startFolder);
bool SaveBatchWindowSettings(IniStore& store, const BatchWindowSettings& settings);

} // namespace velmora
