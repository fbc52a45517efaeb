// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PathExpansion.h"

#include "batch/FolderSearch.h"

#include <sys/stat.h>

#include <unordered_set>

namespace {

// A link to a folder named on the command line is searched: the user chose it.
bool IsFolder(const std::string& path) {
    struct stat st {};
    // stat() follows links; a path it fails on counts as a file and is passed on.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

ExpandedPaths ExpandPaths(const std::vector<std::string>& arguments, bool recurse) {
    ExpandedPaths result;
    std::unordered_set<std::string> seen;
    std::vector<std::string> found;
    for (const std::string& argument : arguments) {
        found.clear();
        if (IsFolder(argument)) {
            SearchFolder(found, argument, recurse);
            if (found.empty()) {
                // Judged before duplicates are dropped, so a folder whose files were all listed
                // earlier is not called empty.
                result.emptyFolders.push_back(argument);
            }
        } else {
            found.push_back(argument);
        }
        for (std::string& path : found) {
            // Compares the text of paths only, so "a.mp3" and "./a.mp3" both stay. The first
            // mention keeps its place, and insert() copies the path before it is moved.
            if (seen.insert(path).second) {
                result.files.push_back(std::move(path));
            }
        }
    }
    return result;
}
