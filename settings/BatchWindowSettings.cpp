// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/BatchWindowSettings.h"

#include <array>

namespace velmora {

namespace {

using BatchKey = SettingsKey<BatchWindowSettings>;
using BatchGroup = BatchWindowSettings;
// Keeps the batch window's place and options in one section of the settings store by way of a key
// table. Each entry pairs a key name with a lambda that returns a reference to its field, so one
// table serves both directions. Loading passes the table and a group of defaults to LoadGroup;
// saving passes the same table to SaveGroup.
constexpr const char* kBatchSection = "Multi";

// The size is written out, so a new key needs the number raised as well. Key names must stay as
// they are for values in existing files to be found.
const std::array<BatchKey, 19> kBatchWindowKeys = {{
    {kBatchSection, "Top", [](BatchGroup& g) -> int32_t& { return g.place.top; }},
    {kBatchSection, "Left", [](BatchGroup& g) -> int32_t& { return g.place.left; }},
    {kBatchSection, "Width", [](BatchGroup& g) -> int32_t& { return g.place.width; }},
    {kBatchSection, "Height", [](BatchGroup& g) -> int32_t& { return g.place.height; }},
    {kBatchSection, "FirstFrameOnly",
     [](BatchGroup& g) -> bool& { return g.batch.choices.firstFrameOnly; }},
    // Stored under its old name: true keeps the time stamps.
    {kBatchSection, "NotUpdateTimeStamp",
     [](BatchGroup& g) -> bool& { return g.batch.choices.keepTimeStamps; }},
    {kBatchSection, "RemoveItems", [](BatchGroup& g) -> bool& { return g.batch.removeItems; }},
    {kBatchSection, "CheckItems", [](BatchGroup& g) -> bool& { return g.batch.checkItems; }},
    {kBatchSection, "SubDirectories", [](BatchGroup& g) -> bool& { return g.batch.subFolders; }},
    {kBatchSection, "NoErrorDbox", [](BatchGroup& g) -> bool& { return g.batch.noErrorPrompt; }},
    {kBatchSection, "InitialFolder",
     [](BatchGroup& g) -> std::string& { return g.batch.initialFolder; }},
    {kBatchSection, "Private", [](BatchGroup& g) -> bool& { return g.batch.choices.setPrivate; }},
    {kBatchSection, "Original", [](BatchGroup& g) -> bool& { return g.batch.choices.setOriginal; }},
    {kBatchSection, "Copyrighted",
     [](BatchGroup& g) -> bool& { return g.batch.choices.setCopyrighted; }},
    {kBatchSection, "Emphasis", [](BatchGroup& g) -> bool& { return g.batch.choices.setEmphasis; }},
    {kBatchSection, "PrivateIndex",
     [](BatchGroup& g) -> int32_t& { return g.batch.choices.privateIndex; }},
    {kBatchSection, "OriginalIndex",
     [](BatchGroup& g) -> int32_t& { return g.batch.choices.originalIndex; }},
    {kBatchSection, "CopyrightedIndex",
     [](BatchGroup& g) -> int32_t& { return g.batch.choices.copyrightedIndex; }},
    {kBatchSection, "EmphasisIndex",
     [](BatchGroup& g) -> int32_t& { return g.batch.choices.emphasisIndex; }},
}};

} // namespace

std::span<const SettingsKey<BatchWindowSettings>> BatchWindowKeys() {
    // The span points into an array that lives as long as the program, so a caller may keep it.
    return kBatchWindowKeys;
}

BatchWindowSettings BatchWindowDefaults(const std::string& startFolder) {
    // Fields not set below, such as noErrorPrompt and the four index choices, keep the values that
    // BatchWindowSettings starts with.
    BatchWindowSettings defaults;
    // The numbers are matched to WindowPlace by position, not by name.
    defaults.place = {200, 200, 470, 200};
    defaults.batch.choices.firstFrameOnly = true;
    defaults.batch.choices.keepTimeStamps = true;
    defaults.batch.removeItems = true;
    defaults.batch.checkItems = true;
    defaults.batch.subFolders = true;
    defaults.batch.initialFolder = startFolder;
    return defaults;
}

BatchWindowSettings LoadBatchWindowSettings(const IniStore& store, const std::string& startFolder) {
    // The defaults are built first and handed in as the starting group, which is how startFolder
    // reaches a missing InitialFolder.
    return LoadGroup(store, BatchWindowKeys(), BatchWindowDefaults(startFolder));
}

bool SaveBatchWindowSettings(IniStore& store, const BatchWindowSettings& settings) {
    // Uses the table that loading uses, so a key added there is both read and written.
    return SaveGroup(store, BatchWindowKeys(), settings);
}

} // namespace velmora
