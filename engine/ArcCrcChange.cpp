// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ArcCrcChange.h"

#include "engine/ArcCrc16.h"

namespace velmora {

void ArcCrcChange::Start(int32_t start) {
    change_ = 0;
    position_ = start;
}

void ArcCrcChange::AdvanceTo(int32_t offset) {
    const int32_t distance = offset - position_;
    position_ = offset;
    if (distance == 0 || change_ == 0) {
        return;
    }
    CachedFactor& cached = factors_[static_cast<size_t>(distance) % factors_.size()];
    if (cached.distance != distance) {
        cached = {distance, ArcCrc16::ZeroBytesFactor(distance)};
    }
    change_ = ArcCrc16::Multiply(cached.factor, change_);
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
    position_ = offset + 1;
    return true;
}

uint16_t ArcCrcChange::Until(int32_t end) {
    AdvanceTo(end);
    return change_;
}

} // namespace velmora
