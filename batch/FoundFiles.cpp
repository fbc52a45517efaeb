// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FoundFiles.h"

#include "engine/AudioFile.h"

namespace velmora {

void FoundFiles::Add(const std::string& path, FoundFile where) {
    // A path found again takes its newest place; the folder held for the old one is let go with
    // its last owner.
    found_.insert_or_assign(path, std::move(where));
}

void FoundFiles::Forget(const std::string& path) {
    found_.erase(path);
}

void FoundFiles::Clear() {
    found_.clear();
}

const FoundFile* FoundFiles::Find(const std::string& path) const {
    const auto it = found_.find(path);
    // The pointer holds until the entry is forgotten or cleared; adding other paths does not move
    // it.
    return it != found_.end() ? &it->second : nullptr;
}

bool FoundFiles::Load(AudioFile& engine, const std::string& path, bool forWriting) const {
    const FoundFile* where = Find(path);
    return where != nullptr ? engine.LoadBeneath(*where->folder, where->below, forWriting)
                            : engine.LoadFromFile(path, forWriting);
}

} // namespace velmora
