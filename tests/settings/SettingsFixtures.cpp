// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsFixtures.h"

#include "platform/IniFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

UnwritableFolder::UnwritableFolder(std::string path) : path_(std::move(path)) {
    if (::geteuid() != 0) {
        ::chmod(path_.c_str(), 0555);
        return;
    }
    // Root passes permission bits; the immutable attribute stops it too.
    const std::string command = "chattr +i '" + path_ + "' 2>/dev/null";
    immutable_ = std::system(command.c_str()) == 0;
    if (!immutable_)
        reason_ = "running as root where chattr +i is not allowed";
}

UnwritableFolder::~UnwritableFolder() {
    if (immutable_) {
        const std::string command = "chattr -i '" + path_ + "'";
        if (std::system(command.c_str()) != 0)
            return;
    } else {
        ::chmod(path_.c_str(), 0755);
    }
}

int32_t MemoryStore::ReadInteger(std::string_view section, std::string_view key,
                                 int32_t defaultValue) const {
    reads.push_back(std::string(section) + "/" + std::string(key));
    const auto found = values.find({std::string(section), std::string(key)});
    if (found == values.end())
        return defaultValue;
    return ParseIniInteger(found->second).value_or(defaultValue);
}

std::string MemoryStore::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    reads.push_back(std::string(section) + "/" + std::string(key));
    const auto found = values.find({std::string(section), std::string(key)});
    return found == values.end() ? std::string(defaultValue) : found->second;
}

bool MemoryStore::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    return WriteString(section, key, std::to_string(value));
}

bool MemoryStore::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    if (writesBeforeFailure && writes >= *writesBeforeFailure)
        return false;
    ++writes;
    written.push_back(std::string(section) + "/" + std::string(key));
    values[{std::string(section), std::string(key)}] = std::string(value);
    return true;
}

FakeBands::FakeBands() {
    const int32_t designWidths[] = {517, 517, 114, 119, 144, 134};
    const bool designBreaks[] = {false, true, true, false, false, false};
    for (int id = 0; id < 6; ++id)
        bands.push_back({id, designBreaks[id], designWidths[id]});
}

std::vector<int> FakeBands::Order() const {
    std::vector<int> order;
    for (const auto& band : bands)
        order.push_back(band.id);
    return order;
}

bool FakeBands::MoveBand(int fromPosition, int toPosition) {
    if (refuseMoves)
        return false;
    const FakeBand moving = bands.at(std::size_t(fromPosition));
    bands.erase(bands.begin() + fromPosition);
    bands.insert(bands.begin() + toPosition, moving);
    return true;
}

bool FakeControls::Checked(std::string_view control) const {
    const auto found = checked.find(control);
    return found != checked.end() && found->second;
}

void FakeControls::SetChecked(std::string_view control, bool value) {
    checked[std::string(control)] = value;
}

int FakeControls::ItemIndex(std::string_view list) const {
    const auto found = itemIndex.find(list);
    return found == itemIndex.end() ? -1 : found->second;
}

void FakeControls::SetItemIndex(std::string_view list, int index) {
    itemIndex[std::string(list)] = index;
}

void FakeControls::SetEnabled(std::string_view control, bool value) {
    enabled[std::string(control)] = value;
}
