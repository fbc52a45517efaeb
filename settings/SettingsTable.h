// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniFile.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace velmora {

// One key of a settings group and the field of the group's struct it holds.
// A group lists its keys once, in the order of the file's layout; that list
// drives the load, the save and the tests of both.
template <typename Group> struct SettingsKey {
    using BoolField = bool& (*)(Group&);
    using IntegerField = int32_t& (*)(Group&);
    using TextField = std::string& (*)(Group&);

    const char* section;
    const char* key;
    std::variant<BoolField, IntegerField, TextField> field;
};

// Every key read in order; a key that is missing or unreadable gives the
// value that defaults holds.
template <typename Group>
Group LoadGroup(const IniStore& store, std::span<const SettingsKey<Group>> keys,
                const Group& defaults) {
    Group group = defaults;
    for (const SettingsKey<Group>& entry : keys) {
        if (const auto* flag = std::get_if<typename SettingsKey<Group>::BoolField>(&entry.field)) {
            bool& value = (*flag)(group);
            value = store.ReadBool(entry.section, entry.key, value);
        } else if (const auto* number =
                       std::get_if<typename SettingsKey<Group>::IntegerField>(&entry.field)) {
            int32_t& value = (*number)(group);
            value = store.ReadInteger(entry.section, entry.key, value);
        } else {
            std::string& value =
                std::get<typename SettingsKey<Group>::TextField>(entry.field)(group);
            value = store.ReadString(entry.section, entry.key, value);
        }
    }
    return group;
}

// Every key written in order; false at the first write that fails, which
// ends the save with the keys before it written.
template <typename Group>
bool SaveGroup(IniStore& store, std::span<const SettingsKey<Group>> keys, Group group) {
    for (const SettingsKey<Group>& entry : keys) {
        bool written = false;
        if (const auto* flag = std::get_if<typename SettingsKey<Group>::BoolField>(&entry.field)) {
            written = store.WriteBool(entry.section, entry.key, (*flag)(group));
        } else if (const auto* number =
                       std::get_if<typename SettingsKey<Group>::IntegerField>(&entry.field)) {
            written = store.WriteInteger(entry.section, entry.key, (*number)(group));
        } else {
            written = store.WriteString(
                entry.section, entry.key,
                std::get<typename SettingsKey<Group>::TextField>(entry.field)(group));
        }
        if (!written) {
            return false;
        }
    }
    return true;
}

// "Section/Key" of every key, in order.
template <typename Group>
std::vector<std::string> KeyNames(std::span<const SettingsKey<Group>> keys) {
    std::vector<std::string> names;
    for (const SettingsKey<Group>& entry : keys) {
        names.push_back(std::string(entry.section) + "/" + entry.key);
    }
    return names;
}

} // namespace velmora
