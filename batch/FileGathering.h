// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/BatchView.h"

namespace velmora {

// The rules by which paths reach the multiple-file list, the same for Browse,
// Folder and drops: a path already listed is not listed again, new items go
// to the end in the order in which they were found, and a new item starts
// checked when checkItems is true.

// The text by which the list tells paths apart: two paths name one item when
// their keys are equal. File names on Linux are case-sensitive, so the key is
// the path itself and /music/A.mp3 and /music/a.mp3 are two items.
std::string ListKey(std::string_view path);

// Appends each path that is not listed yet, in order; returns those added.
std::vector<std::string> AppendNewPaths(BatchView& view, const std::vector<std::string>& paths,
                                        bool checkItems);

// Sets, or clears, the check mark of every item.
void CheckAllItems(BatchView& view, bool checked);

} // namespace velmora
