// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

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
// search goes on past it. Links to files count as files; links to folders are
// not followed, so a link loop cannot make the search endless.
void SearchFolder(std::vector<std::string>& list, const std::string& folder, bool subDirectories);

// True when the name's extension, from its last "." on, is one the search collects.
bool HasSupportedExtension(const std::string& name);

} // namespace velmora
