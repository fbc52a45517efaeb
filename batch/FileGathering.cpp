// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FileGathering.h"

#include <unordered_set>

namespace velmora {

std::string ListKey(std::string_view path) {
    return std::string(path);
}

std::vector<std::string> AppendNewPaths(BatchView& view, const std::vector<std::string>& paths,
                                        bool checkItems) {
    // One pass over the list, then a lookup per path: a folder of thousands
    // of files must not cost a list scan per file.
    std::unordered_set<std::string> listed;
    const int count = view.ItemCount();
    listed.reserve(static_cast<size_t>(count) + paths.size());
    for (int i = 0; i < count; ++i) {
        listed.insert(ListKey(view.ItemPath(i)));
    }
    std::vector<std::string> added;
    for (const std::string& path : paths) {
        if (listed.insert(ListKey(path)).second) {
            added.push_back(path);
        }
    }
    if (!added.empty()) {
        view.AppendItems(added, checkItems);
    }
    return added;
}

void CheckAllItems(BatchView& view, bool checked) {
    for (int i = 0; i < view.ItemCount(); ++i) {
        view.SetItemChecked(i, checked);
    }
}

} // namespace velmora
