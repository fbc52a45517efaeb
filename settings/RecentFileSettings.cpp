// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/RecentFileSettings.h"

namespace velmora {

namespace {

// Keeps the recent files as numbered keys that end at the first empty one.
constexpr const char* kRecentSection = "Recent";
// More than the menu ever holds: a hand-edited file is read no further.
constexpr std::size_t kMostRecentKeys = 100;

// Places count from 0 and keys from 1, so place 0 gives "File1".
std::string RecentKey(std::size_t place) {
    return "File" + std::to_string(place + 1);
}

} // namespace

std::vector<std::string> LoadRecentFiles(const IniStore& store) {
    std::vector<std::string> paths;
    for (std::size_t place = 0; place < kMostRecentKeys; ++place) {
        std::string path = store.ReadString(kRecentSection, RecentKey(place), "");
        if (path.empty()) {
            break;
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

bool SaveRecentFiles(IniStore& store, const std::vector<std::string>& paths) {
    for (std::size_t place = 0; place < paths.size(); ++place) {
        if (!store.WriteString(kRecentSection, RecentKey(place), paths[place])) {
            return false;
        }
    }
    // Saving two files after five empties File3, so the load stops before the old File4 and File5.
    // An empty list empties File1.
    return store.WriteString(kRecentSection, RecentKey(paths.size()), "");
}

} // namespace velmora
