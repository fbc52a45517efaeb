// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "batch/BatchView.h"
#include "batch/FoundFiles.h"

namespace velmora {

// The folder search behind the Folder command and folder drops: appends to
// list the path of every supported file in folder (".mp3", ".rmp" and ".wav",
// the letters A to Z of the extension compared in lower case) in name order,
// then, when subDirectories is true, the files of its sub-folders in name
// order, each searched likewise: the order of velmora-cli's folder listing,
// the same on every file system. Names are ordered by their bytes.
//
// A path is the folder, one "/" (none when the folder already ends with one)
// and the entry's name. A folder that cannot be read adds nothing, and the
// search goes on past it. The folder is opened by its name, a link followed
// (the user chose it), and held; every sub-folder is opened beneath it, never
// through a link, so a link loop cannot make the search endless. A link to a
// file is listed like a file; as a search follows no link, it fails when it is
// opened. When found is given, every path appended is recorded there with the
// held folder and its path below it.
void SearchFolder(std::vector<std::string>& list, const std::string& folder, bool subDirectories,
                  FoundFiles* found = nullptr);

// The Folder command and folder drops: appends the files the search finds in
// folder that are not listed yet, as AppendNewPaths does, and records each one
// appended in found, so that the batch opens it beneath the folder. Returns
// the paths appended.
std::vector<std::string> AppendFolderFiles(BatchView& view, const std::string& folder,
                                           bool subDirectories, bool checkItems,
                                           FoundFiles& found);

// True when the name's extension, from its last "." on, is one the search collects.
bool HasSupportedExtension(const std::string& name);

} // namespace velmora
