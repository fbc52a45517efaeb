// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "engine/FrameHeader.h"

namespace velmora {

// How a walk over the frames of an audio region ended.
enum class WalkEnd {
    AudioEnd, // the last frame reaches the end of the audio region
    CutShort, // the next header would not lie wholly inside the audio region
    LostSync, // no frame sync where the next frame should begin
    BadFrame, // a header with sync whose frame length cannot be computed
};

struct WalkResult {
    WalkEnd end = WalkEnd::AudioEnd;
    int64_t frames = 0;     // frames visited, a BadFrame one included
    int64_t stopOffset = 0; // absolute offset where the walk stopped
};

// Visits the frames from the first frame header (found by locating) the way
// the all-frames write steps through them: each frame's length from its own
// header, no search for a lost sync. visit(index, offset, header) sees every
// header the write would write, a last one whose length cannot be computed
// included.
template <class Visit>
WalkResult WalkFrames(std::span<const uint8_t> image, int32_t firstFrameOffset, int32_t audioLength,
                      Visit&& visit) {
    WalkResult result;
    const int64_t imageSize = static_cast<int64_t>(image.size());
    const int64_t first = firstFrameOffset;
    auto headerAt = [&](int64_t offset) {
        FrameHeader::Bytes h{};
        std::memcpy(h.data(), image.data() + offset, h.size());
        return h;
    };
    auto stop = [&](WalkEnd end, int64_t offset) {
        result.end = end;
        result.stopOffset = offset;
        return result;
    };
    if (first < 0 || first + 4 > imageSize) {
        return stop(WalkEnd::CutShort, first);
    }
    FrameHeader::Bytes h = headerAt(first);
    uint16_t fields = FrameHeader::LengthFields(h);
    int32_t length = FrameHeader::FrameLength(h);
    for (int64_t next = 0;;) {
        visit(result.frames, first + next, h);
        ++result.frames;
        if (const uint16_t now = FrameHeader::LengthFields(h); now != fields) {
            fields = now;
            length = FrameHeader::FrameLength(h);
        }
        if (length == 0) {
            return stop(WalkEnd::BadFrame, first + next);
        }
        next += length;
        if (next >= audioLength) {
            return stop(WalkEnd::AudioEnd, first + next);
        }
        if (next + 4 > audioLength || first + next + 4 > imageSize) {
            return stop(WalkEnd::CutShort, first + next);
        }
        h = headerAt(first + next);
        if (!FrameHeader::HasSync(h)) {
            return stop(WalkEnd::LostSync, first + next);
        }
    }
}

} // namespace velmora
