// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/FileRewrite.h"

#include <string>

namespace velmora {

// The options of the multiple-file window, held in the "Multi" settings group.
// Every field is false or 0 until the group is loaded; the batch settings
// dialog edits them, and the batch and the gathering read them at the moment
// they run.
struct BatchSettings {
    // What every rewritten file gets: the flags switched on with their values,
    // the first or every frame header, and whether the time stamps are kept.
    RewriteChoices choices;
    // A file rewritten without fault leaves the list.
    bool removeItems = false;
    // Files join the list checked.
    bool checkItems = false;
    // The folder search goes into sub-folders.
    bool subFolders = false;
    // A failing file is passed over without asking whether to go on.
    bool noErrorPrompt = false;
    // The folder in which the Browse dialog starts; Browse moves it to the
    // folder of the first file picked.
    std::string initialFolder;
};

} // namespace velmora
