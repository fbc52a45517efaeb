// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace velmora {

// The folder search behind the Folder command and folder drops: appends to
// list the path of every supported file in folder (".mp3", ".rmp" and ".wav",
// the letters A to Z of the extension compared in lower case), in the order in
// which the file system delivers the entries, and, when subDirectories is
// true, the files of each sub-folder where that sub-folder stands, depth first.
//
// A path is the folder, one "/" (none when the folder already ends with one)
// and the entry's name. A folder that cannot be read adds nothing, and the
// search goes on past it. Links to files count as files; links to folders are
// not followed, so a link loop cannot make the search endless.
void SearchFolder(std::vector<std::string>& list, const std::string& folder, bool subDirectories);

// True when the name's extension, from its last "." on, is one the search collects.
bool HasSupportedExtension(const std::string& name);

} // namespace velmora
