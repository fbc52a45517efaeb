// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/MultiSettings.h"
#include "platform/IniFile.h"
#include "settings/WindowPlace.h"

#include <string>

// Section "Multi": the multiple-file window's place and its options, in the
// order of the file's layout. Values are taken as read, with no range check.
// A save stops silently at the first write that fails; what came before stays.
// The save returns whether it ran to its end.
void LoadMultiSettings(const IniStore& store, const std::string& executableFolder,
                       WindowPlacement& window, MultiSettings& settings);
bool SaveMultiSettings(IniStore& store, const WindowPlacement& window,
                       const MultiSettings& settings);
