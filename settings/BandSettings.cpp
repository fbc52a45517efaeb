// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/BandSettings.h"

#include <string>

namespace velmora {

namespace {

// Converts the band order between a list, where a band's place is its position, and a store, where
// each identifier has its own keys. Loading settles the positions first, fills the list by them,
// then reads breaks and widths. Saving walks the list and writes the same keys.
constexpr const char* kSection = "CoolBar";

std::string KeyOf(const char* word, int identifier) {
    return word + std::to_string(identifier);
}

// The stored position of each identifier, or the default order when the stored
// values do not name every position exactly once.
std::array<int, kSettingsBandCount> StoredPositions(const IniStore& store) {
    std::array<int, kSettingsBandCount> positions{};
    std::array<bool, kSettingsBandCount> taken{};
    bool permutation = true;
    // A missing Index reads as the identifier itself. Positions 1, 0, 2, 3, 4, 4 fail at
    // identifier 5, as 4 is taken, and the whole set is dropped. The range tests must precede the
    // lookup in taken, which they keep in bounds.
    for (int id = 0; id < kSettingsBandCount; ++id) {
        const int32_t position = store.ReadInteger(kSection, KeyOf("Index", id), id);
        positions[std::size_t(id)] = int(position);
        if (position < 0 || position >= kSettingsBandCount || taken[std::size_t(position)]) {
            permutation = false;
        } else {
            taken[std::size_t(position)] = true;
        }
    }
    if (!permutation) {
        for (int id = 0; id < kSettingsBandCount; ++id) {
            positions[std::size_t(id)] = id;
        }
    }
    return positions;
}

} // namespace

std::vector<BandState> LoadBandLayout(const IniStore& store) {
    const auto positions = StoredPositions(store);
    std::vector<BandState> bands(kSettingsBandCount);
    for (int id = 0; id < kSettingsBandCount; ++id) {
        // Turns the map round: positions goes by identifier, bands by position. With identifier 3
        // stored at 0, bands[0].id becomes 3.
        bands[std::size_t(positions[std::size_t(id)])].id = id;
    }
    for (std::size_t position = 0; position < bands.size(); ++position) {
        BandState& band = bands[position];
        // The key goes by identifier but the default by position: band 3 restored at position 0
        // without a Width key gets 566, not 119.
        band.breakBefore =
            store.ReadBool(kSection, KeyOf("Break", band.id), kDefaultBandBreaks[position]);
        band.width =
            store.ReadInteger(kSection, KeyOf("Width", band.id), kDefaultBandWidths[position]);
    }
    return bands;
}

bool SaveBandLayout(IniStore& store, const std::vector<BandState>& bands) {
    for (std::size_t position = 0; position < bands.size(); ++position) {
        const BandState& band = bands[position];
        if (!store.WriteInteger(kSection, KeyOf("Index", band.id), int32_t(position)) ||
            !store.WriteBool(kSection, KeyOf("Break", band.id), band.breakBefore) ||
            !store.WriteInteger(kSection, KeyOf("Width", band.id), band.width)) {
            return false;
        }
    }
    return true;
}

} // namespace velmora
