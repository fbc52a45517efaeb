// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/HeldFolder.h"

namespace velmora {

class AudioFile;

// Where a folder search found a file: the searched folder, held open from the
// search on, and the file's path below it.
struct FoundFile {
    std::shared_ptr<const HeldFolder> folder;
    std::string below;
};

// The files of a list that folder searches found, by their paths. Such a file
// is opened beneath the folder it was found in, never again by its name, so a
// folder below that one swapped for a symbolic link after the search is
// refused rather than followed. A path the user named is not in here: it is
// opened by its name, links followed.
class FoundFiles {
  public:
    void Add(const std::string& path, FoundFile where);
    void Forget(const std::string& path);
    void Clear();
    // Where path was found; null when no search found it.
    const FoundFile* Find(const std::string& path) const;

    // Loads path into the engine, beneath its folder when a search found it.
    bool Load(AudioFile& engine, const std::string& path, bool forWriting) const;

  private:
    std::unordered_map<std::string, FoundFile> found_;
};

} // namespace velmora
