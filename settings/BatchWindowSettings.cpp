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
    {kSection, "FirstFrameOnly", [](Group& g) -> bool& { return g.batch.choices.firstFrameOnly; }},
    // Stored under its old name: true keeps the time stamps.
    {kSection, "NotUpdateTimeStamp",
     [](Group& g) -> bool& { return g.batch.choices.keepTimeStamps; }},
    {kSection, "RemoveItems", [](Group& g) -> bool& { return g.batch.removeItems; }},
    {kSection, "CheckItems", [](Group& g) -> bool& { return g.batch.checkItems; }},
    {kSection, "SubDirectories", [](Group& g) -> bool& { return g.batch.subFolders; }},
    {kSection, "NoErrorDbox", [](Group& g) -> bool& { return g.batch.noErrorPrompt; }},
    {kSection, "InitialFolder", [](Group& g) -> std::string& { return g.batch.initialFolder; }},
    {kSection, "Private", [](Group& g) -> bool& { return g.batch.choices.setPrivate; }},
    {kSection, "Original", [](Group& g) -> bool& { return g.batch.choices.setOriginal; }},
    {kSection, "Copyrighted", [](Group& g) -> bool& { return g.batch.choices.setCopyrighted; }},
    {kSection, "Emphasis", [](Group& g) -> bool& { return g.batch.choices.setEmphasis; }},
    {kSection, "PrivateIndex", [](Group& g) -> int32_t& { return g.batch.choices.privateIndex; }},
    {kSection, "OriginalIndex", [](Group& g) -> int32_t& { return g.batch.choices.originalIndex; }},
    {kSection, "CopyrightedIndex",
     [](Group& g) -> int32_t& { return g.batch.choices.copyrightedIndex; }},
    {kSection, "EmphasisIndex", [](Group& g) -> int32_t& { return g.batch.choices.emphasisIndex; }},
}};

} // namespace

std::span<const SettingsKey<BatchWindowSettings>> BatchWindowKeys() {
    return kKeys;
}

BatchWindowSettings BatchWindowDefaults(const std::string& executableFolder) {
    BatchWindowSettings defaults;
    defaults.place = {200, 200, 470, 200};
    defaults.batch.choices.firstFrameOnly = true;
    defaults.batch.choices.keepTimeStamps = true;
    defaults.batch.removeItems = true;
    defaults.batch.checkItems = true;
    defaults.batch.subFolders = true;
    defaults.batch.initialFolder = executableFolder;
    return defaults;
}

BatchWindowSettings LoadBatchWindowSettings(const IniStore& store,
                                            const std::string& executableFolder) {
    return LoadGroup(store, BatchWindowKeys(), BatchWindowDefaults(executableFolder));
}

bool SaveBatchWindowSettings(IniStore& store, const BatchWindowSettings& settings) {
    return SaveGroup(store, BatchWindowKeys(), settings);
}

} // namespace velmora
