// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniFile.h"

#include <array>
#include <cstdint>
#include <vector>

namespace velmora {

// One band of the main window's tool area as the settings file keeps it. Its
// identifier is its number in design order; its place in a list of bands is
// its position.
struct BandState {
    int id = 0;
    bool breakBefore = false;
    int32_t width = 0;

    bool operator==(const BandState&) const = default;
};

inline constexpr int kSettingsBandCount = 6;
// Widths and row breaks for bands whose keys are missing, by the position the
// band holds when it is restored.
inline constexpr std::array<int32_t, kSettingsBandCount> kDefaultBandWidths = {566, 566, 114,
                                                                               119, 144, 183};
inline constexpr std::array<bool, kSettingsBandCount> kDefaultBandBreaks = {true,  true,  true,
                                                                            false, false, false};

// The bands in their stored order, each with its stored row break and width.
// Stored positions that are not each of 0 to 5 once (a hand-edited file)
// give the default order.
std::vector<BandState> LoadBandLayout(const IniStore& store);

// Writes, position by position, each band's position, row break and width
// under its identifier. False at the first write that fails.
bool SaveBandLayout(IniStore& store, const std::vector<BandState>& bands);

} // namespace velmora
