// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

// How much a byte range's CRC-16/ARC moves when some of its bytes change,
// worked out from the changed bytes alone: the CRC is linear, so the new CRC
// is the old one XORed with the CRC (initial value 0) of the difference.
// A byte range of megabytes with a few changed bytes a frame costs a step per
// change, not a pass over the range.
class ArcCrcChange {
  public:
    // Starts over for a range that begins at start.
    void Start(int32_t start);
    // The byte at offset changed by difference (XOR of old and new). Changes
    // come in increasing order of offset; false, and ignored, otherwise.
    bool Add(int32_t offset, uint8_t difference);
    // The change of the CRC of the range that ends at end (exclusive).
    uint16_t Until(int32_t end);

  private:
    // Moves the change register over zero bytes up to offset.
    void AdvanceTo(int32_t offset);

    uint16_t change_ = 0;
    int32_t position_ = 0;
    // Moving over a distance multiplies the register by a fixed factor; as
    // frames of a stream repeat their lengths, the products for each of the
    // register's four nibbles are kept by distance, which makes a move four
    // look-ups.
    struct CachedMove {
        int32_t distance = -1;
        std::array<std::array<uint16_t, 16>, 4> byNibble{};
    };
    std::array<CachedMove, 64> moves_{};
};

} // namespace velmora
