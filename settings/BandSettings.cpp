// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/BandSettings.h"

#include <string>

namespace {

constexpr const char* Section = "CoolBar";

std::string KeyOf(const char* word, int identifier) {
    return word + std::to_string(identifier);
}

int PositionOfIdentifier(const BandList& bands, int identifier) {
    for (int position = 0; position < bands.BandCount(); ++position)
        if (bands.IdentifierAt(position) == identifier)
            return position;
    return -1;
}

// The stored position of each identifier, or the design order when the stored
// values do not name every position exactly once.
std::array<int, SettingsBandCount> StoredPositions(const IniStore& store) {
    std::array<int, SettingsBandCount> positions{};
    std::array<bool, SettingsBandCount> taken{};
    bool permutation = true;
    for (int id = 0; id < SettingsBandCount; ++id) {
        const int32_t position = store.ReadInteger(Section, KeyOf("Index", id), id);
        positions[std::size_t(id)] = int(position);
        if (position < 0 || position >= SettingsBandCount || taken[std::size_t(position)])
            permutation = false;
        else
            taken[std::size_t(position)] = true;
    }
    if (!permutation)
        for (int id = 0; id < SettingsBandCount; ++id)
            positions[std::size_t(id)] = id;
    return positions;
}

} // namespace

bool RestoreBandLayout(const IniStore& store, BandList& bands) {
    if (bands.BandCount() != SettingsBandCount)
        return false;
    const auto positions = StoredPositions(store);
    // Filling the positions from the front leaves every band behind the
    // current position still to be placed.
    for (int target = 0; target < SettingsBandCount; ++target) {
        int identifier = 0;
        while (positions[std::size_t(identifier)] != target)
            ++identifier;
        const int current = PositionOfIdentifier(bands, identifier);
        if (current < 0)
            return false;
        if (current != target && !bands.MoveBand(current, target))
            return false;
    }
    for (int position = 0; position < SettingsBandCount; ++position) {
        const int id = bands.IdentifierAt(position);
        bands.SetBreakAt(position, store.ReadBool(Section, KeyOf("Break", id),
                                                  DefaultBandBreaks[std::size_t(position)]));
        bands.SetWidthAt(position, store.ReadInteger(Section, KeyOf("Width", id),
                                                     DefaultBandWidths[std::size_t(position)]));
    }
    return true;
}

bool SaveBandLayout(IniStore& store, const BandList& bands) {
    for (int position = 0; position < bands.BandCount(); ++position) {
        const int id = bands.IdentifierAt(position);
        if (!store.WriteInteger(Section, KeyOf("Index", id), position) ||
            !store.WriteBool(Section, KeyOf("Break", id), bands.BreakAt(position)) ||
            !store.WriteInteger(Section, KeyOf("Width", id), bands.WidthAt(position)))
            return false;
    }
    return true;
}
