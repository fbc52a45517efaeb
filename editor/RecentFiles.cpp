// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/RecentFiles.h"

#include <algorithm>
#include <string_view>

namespace velmora {

namespace {

// Keeps the recent files list free of repeats, within its limit and storable. Assign filters a
// whole list in its given order, while Add moves one path to the front; both refuse what Storable
// rejects.
bool Storable(const std::string& path) {
    // The length 3 makes the NUL count as one of the characters sought.
    return !path.empty() && path.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

} // namespace

void RecentFiles::Assign(const std::vector<std::string>& paths) {
    paths_.clear();
    for (const std::string& path : paths) {
        if (paths_.size() == kMostFiles) {
            break;
        }
        if (Storable(path) && std::find(paths_.begin(), paths_.end(), path) == paths_.end()) {
            paths_.push_back(path);
        }
    }
}

void RecentFiles::Add(const std::string& path) {
    if (!Storable(path)) {
        return;
    }
    // Erasing first turns a repeat into a move: adding c to a, b, c gives c, a, b.
    std::erase(paths_, path);
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > kMostFiles) {
        paths_.resize(kMostFiles);
    }
}

} // namespace velmora
