// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The files named by the command line's paths: a folder gives the supported
// files found in it (through its sub-folders when recurse is true), any other
// path is taken as given, whatever its name or whether it exists. A path met
// twice is kept once, at its first place; names compare exactly, as the file
// system's do.
struct ExpandedPaths {
    std::vector<std::string> files;
    // Folders in which nothing was found, to tell the user.
    std::vector<std::string> emptyFolders;
};

ExpandedPaths ExpandPaths(const std::vector<std::string>& arguments, bool recurse);
