// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PlayedFrame.h"

#include "engine/FrameWalk.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

// A free-format frame is at most 2881 bytes (Layer II/III at 640 kbit/s and
// 32000 Hz); the next one is looked for no further than this.
constexpr int64_t kFreeFormatReach = kPlayedFrameReach - 4;

FrameHeader::Bytes HeaderAt(std::span<const uint8_t> image, int64_t offset) {
    FrameHeader::Bytes h{};
    std::memcpy(h.data(), image.data() + offset, h.size());
    return h;
}

// The same version, layer, bitrate index and sampling rate as first.
bool SameFormat(const FrameHeader::Bytes& h, const FrameHeader::Bytes& first) {
    return h[0] == 0xFF && (h[1] & 0xFE) == (first[1] & 0xFE) && (h[2] & 0xFC) == (first[2] & 0xFC);
}

} // namespace

PlayedFrame FindPlayedFrame(std::span<const uint8_t> image, int32_t firstFrameOffset,
                            int32_t audioLength) {
    const int64_t start = firstFrameOffset;
    const int64_t end = std::min<int64_t>(start + std::max<int32_t>(audioLength, 0),
                                          static_cast<int64_t>(image.size()));
    PlayedFrame played;
    FrameWalk walk(image, firstFrameOffset, audioLength);
    if (!walk.Next()) {
        return played;
    }
    const FrameHeader::Bytes first = walk.Header();
    const int32_t length = walk.Length();
    const int64_t frameEnd = length > 0 ? std::min<int64_t>(start + length, end) : end;
    played.tagFrame = FindTagFrame(image, firstFrameOffset, static_cast<int32_t>(frameEnd));
    if (played.tagFrame == TagFrameKind::None) {
        return played;
    }
    if (length > 0) {
        if (walk.Next()) {
            played.audioHeader = walk.Header();
            played.audioOffset = walk.Offset();
        }
        return played;
    }
    // A free-format frame the walk could not measure (the frame after the
    // next lies past the bytes read): the next header is looked for.
    const int64_t reach = std::min(end, start + kFreeFormatReach);
    for (int64_t at = start + 4; at + 4 <= reach; ++at) {
        const FrameHeader::Bytes h = HeaderAt(image, at);
        if (SameFormat(h, first)) {
            played.audioHeader = h;
            played.audioOffset = at;
            break;
        }
    }
    return played;
}

} // namespace velmora
