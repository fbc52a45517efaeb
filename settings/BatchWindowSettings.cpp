// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/BatchWindowSettings.h"

#include <array>

namespace velmora {

namespace {

using Key = SettingsKey<BatchWindowSettings>;
using Group = BatchWindowSettings;
constexpr const char* kSection = "Multi";

const std::array<Key, 19> kKeys = {{
    {kSection, "Top", [](Group& g) -> int32_t& { return g.place.top; }},
    {kSection, "Left", [](Group& g) -> int32_t& { return g.place.left; }},
    {kSection, "Width", [](Group& g) -> int32_t& { return g.place.width; }},
    {kSection, "Height", [](Group& g) -> int32_t& { return g.place.height; }},
    {kSection, "FirstFrameOnly", [](Group& g) -> bool& { return g.batch.choices.FirstFrameOnly; }},
    // Stored under its old name: true keeps the time stamps.
    {kSection, "NotUpdateTimeStamp",
     [](Group& g) -> bool& { return g.batch.choices.NotUpdateTimeStamp; }},
    {kSection, "RemoveItems", [](Group& g) -> bool& { return g.batch.removeItems; }},
    {kSection, "CheckItems", [](Group& g) -> bool& { return g.batch.checkItems; }},
    {kSection, "SubDirectories", [](Group& g) -> bool& { return g.batch.subFolders; }},
    {kSection, "NoErrorDbox", [](Group& g) -> bool& { return g.batch.noErrorPrompt; }},
    {kSection, "InitialFolder", [](Group& g) -> std::string& { return g.batch.initialFolder; }},
    {kSection, "Private", [](Group& g) -> bool& { return g.batch.choices.Private; }},
    {kSection, "Original", [](Group& g) -> bool& { return g.batch.choices.Original; }},
    {kSection, "Copyrighted", [](Group& g) -> bool& { return g.batch.choices.Copyrighted; }},
    {kSection, "Emphasis", [](Group& g) -> bool& { return g.batch.choices.Emphasis; }},
    {kSection, "PrivateIndex", [](Group& g) -> int32_t& { return g.batch.choices.PrivateIndex; }},
    {kSection, "OriginalIndex", [](Group& g) -> int32_t& { return g.batch.choices.OriginalIndex; }},
    {kSection, "CopyrightedIndex",
     [](Group& g) -> int32_t& { return g.batch.choices.CopyrightedIndex; }},
    {kSection, "EmphasisIndex", [](Group& g) -> int32_t& { return g.batch.choices.EmphasisIndex; }},
}};

} // namespace

std::span<const SettingsKey<BatchWindowSettings>> BatchWindowKeys() {
    return kKeys;
}

BatchWindowSettings BatchWindowDefaults(const std::string& startFolder) {
    BatchWindowSettings defaults;
    defaults.place = {200, 200, 470, 200};
    defaults.batch.choices.FirstFrameOnly = true;
    defaults.batch.choices.NotUpdateTimeStamp = true;
    defaults.batch.removeItems = true;
    defaults.batch.checkItems = true;
    defaults.batch.subFolders = true;
    defaults.batch.initialFolder = startFolder;
    return defaults;
}

BatchWindowSettings LoadBatchWindowSettings(const IniStore& store, const std::string& startFolder) {
    return LoadGroup(store, BatchWindowKeys(), BatchWindowDefaults(startFolder));
}

bool SaveBatchWindowSettings(IniStore& store, const BatchWindowSettings& settings) {
    return SaveGroup(store, BatchWindowKeys(), settings);
}

} // namespace velmora
