// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

// The byte ranges that header writes changed in an image since the file was
// last written, each with the bytes the file held there: saving writes just
// those ranges, and a save that fails part-way can put the old bytes back.
class ChangedRanges {
  public:
    // One write to the file, [begin, end).
    struct Write {
        int64_t begin = 0;
        int64_t end = 0;
    };

    // The bytes at offset are about to change; original is what they hold
    // now, at most 4 of them.
    void Note(int32_t offset, std::span<const uint8_t> original);
    void Clear();
    bool Empty() const { return changes_.empty(); }

    // The writes that carry every change, in file order. Changes less than gap
    // apart share a write (the bytes between are written unchanged), so a
    // dense change goes out as a few large writes; a write grows past
    // maxLength only to take a whole change, and no change is split.
    std::vector<Write> Writes(int64_t gap, int64_t maxLength) const;

    // bytes holds the image's bytes from begin on; puts back what the file
    // held before the changes noted there.
    void PutOriginals(int64_t begin, std::span<uint8_t> bytes) const;

  private:
    struct Change {
        int32_t offset = 0;
        uint8_t length = 0;
        std::array<uint8_t, 4> original{};
    };
    std::vector<Change> changes_;
    // The changes' indices by offset, made when a put back first asks: a
    // whole stream's put back then looks at each change a few times, not
    // at every change for every write.
    mutable std::vector<uint32_t> byOffset_;
};

} // namespace velmora
