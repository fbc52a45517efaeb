// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmora {

// The files opened last, newest first, that File > Open Recent offers: each
// once, and at most kMostFiles of them.
class RecentFiles {
  public:
    static constexpr std::size_t kMostFiles = 8;

    // The list as the settings file gave it: empty entries and repeats are
    // dropped, and what goes past kMostFiles.
    void Assign(const std::vector<std::string>& paths);
    // A file was opened: it comes first. One whose path holds a line break
    // cannot be stored in the settings file and is left out.
    void Add(const std::string& path);
    const std::vector<std::string>& Paths() const { return paths_; }

  private:
    std::vector<std::string> paths_;
};

} // namespace velmora
