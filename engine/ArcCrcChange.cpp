// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ArcCrcChange.h"

#include "engine/ArcCrc16.h"

namespace velmora {

// Keeps a CRC register over the difference of old and new bytes, valid for the range up to
// position_. After Start, Add carries it across the unchanged bytes and feeds in one difference;
// Until carries it to the range's end and returns it.
void ArcCrcChange::Start(int32_t start) {
    change_ = 0;
    position_ = start;
}

void ArcCrcChange::AdvanceTo(int32_t offset) {
    const int32_t distance = offset - position_;
    position_ = offset;
    // Zero bytes leave a zero register at zero, so only the position moves.
    if (distance == 0 || change_ == 0) {
        return;
    }
    // Distances 64 apart share a slot: 417 and 481 both fall in 33, the later replacing the
    // earlier.
    CachedMove& move = moves_[static_cast<size_t>(distance) % moves_.size()];
    if (move.distance != distance) {
        // The product is linear in the register: it is the XOR of the
        // products of the register's nibbles.
        const uint16_t factor = ArcCrc16::ZeroBytesFactor(distance);
        move.distance = distance;
        for (size_t nibble = 0; nibble < 4; ++nibble) {
            for (unsigned value = 0; value < 16; ++value) {
                move.byNibble[nibble][value] =
                    ArcCrc16::Multiply(factor, static_cast<uint16_t>(value << (4 * nibble)));
            }
        }
    }
    change_ = static_cast<uint16_t>(
        move.byNibble[0][change_ & 0xF] ^ move.byNibble[1][(change_ >> 4) & 0xF] ^
        move.byNibble[2][(change_ >> 8) & 0xF] ^ move.byNibble[3][change_ >> 12]);
}

bool ArcCrcChange::Add(int32_t offset, uint8_t difference) {
    if (difference == 0) {
        return true;
    }
    if (offset < position_) {
        return false;
    }
    AdvanceTo(offset);
    change_ = ArcCrc16::UpdateByte(change_, difference);
    // The byte at offset is now consumed, so a second nonzero difference there is refused.
    position_ = offset + 1;
    return true;
}

uint16_t ArcCrcChange::Until(int32_t end) {
    AdvanceTo(end);
    return change_;
}

} // namespace velmora
