// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "batch/FoundFiles.h"

namespace velmora {

// How folders named on the command line are searched.
struct ListingOptions {
    bool recurse = true;
    // Extensions collected from folders, lower case with their dot.
    std::vector<std::string> extensions{".mp3", ".rmp", ".wav"};
};

// A folder that could not be searched, with the system's reason.
struct ListingProblem {
    std::string path;
    std::string reason;
};

// The files named by the command line's paths. A folder gives the files in it
// whose extension is listed (letter case ignored): a folder's files in name
// order, then its sub-folders in name order, each searched likewise when
// recurse is true; links to folders are not followed, so no loop is endless.
// Any other path is taken as given, whatever its name or whether it exists. A
// path met twice is kept once, at its first place.
//
// A named folder is opened by its name, a link followed, and held; what is
// found in it is reached beneath it without following links, by the search
// and later by the commands (found), so a folder swapped for a link after the
// listing is refused. A link to a file is listed, and fails when opened.
struct FileListing {
    std::vector<std::string> files;
    // The files that a search found; a path also named as such is not here.
    FoundFiles found;
    // Folders, or sub-folders, that could not be opened or read.
    std::vector<ListingProblem> problems;
    // Named folders in which no file was found.
    std::vector<std::string> emptyFolders;
};

FileListing ListFiles(const std::vector<std::string>& arguments, const ListingOptions& options);

// Parses an extension list ("mp3,mp2" or ".mp3"); one that begins with "+"
// adds to the default list. Empty when an item is empty or holds "." or "/".
std::vector<std::string> ParseExtensionList(const std::string& text);

} // namespace velmora
