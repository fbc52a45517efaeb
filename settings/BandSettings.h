// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniFile.h"

#include <array>
#include <cstdint>

// The main window's tool area as the settings see it: a list of bands, each
// with a fixed identifier (its number in design order) and a position (its
// place in the list, from 0).
class BandList {
  public:
    virtual ~BandList() = default;
    virtual int BandCount() const = 0;
    virtual int IdentifierAt(int position) const = 0;
    // Takes the band at one position out and puts it in at another; the bands
    // between close up. False when the tool area cannot do it.
    virtual bool MoveBand(int fromPosition, int toPosition) = 0;
    virtual bool BreakAt(int position) const = 0;
    virtual void SetBreakAt(int position, bool startsRow) = 0;
    virtual int32_t WidthAt(int position) const = 0;
    virtual void SetWidthAt(int position, int32_t width) = 0;
};

inline constexpr int SettingsBandCount = 6;
// Widths and row breaks for bands whose keys are missing, by the position the
// band holds when it is restored.
inline constexpr std::array<int32_t, SettingsBandCount> DefaultBandWidths = {566, 566, 114,
                                                                             119, 144, 183};
inline constexpr std::array<bool, SettingsBandCount> DefaultBandBreaks = {true,  true,  true,
                                                                          false, false, false};

// Puts every band at its stored position, then gives each its stored row break
// and width. Stored positions that are not each of 0 to 5 once (a hand-edited
// file) give the design order. False when the tool area refuses a step.
bool RestoreBandLayout(const IniStore& store, BandList& bands);

// Writes, position by position, each band's position, row break and width
// under its identifier. False at the first write that fails.
bool SaveBandLayout(IniStore& store, const BandList& bands);
