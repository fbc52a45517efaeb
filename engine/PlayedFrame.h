// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/FrameHeader.h"
#include "engine/TagFrame.h"

namespace velmora {

// Players skip an encoder's tag frame (Info, Xing, VBRI) at the start of a
// stream, so the flags they show are those of the frame after it.
struct PlayedFrame {
    TagFrameKind tagFrame = TagFrameKind::None;
    // The first audio frame after a tag frame; none without a tag frame or
    // when no frame follows it.
    std::optional<FrameHeader::Bytes> audioHeader;
    int64_t audioOffset = 0;
};

// How many bytes from the first frame's start FindPlayedFrame may look at, so
// that a caller can load no more than those.
inline constexpr int32_t kPlayedFrameReach = 4096 + 4;

// Looks at the first frame of the audio region [firstFrameOffset,
// firstFrameOffset + audioLength). In a free-format stream the frame length
// is not in the header: the tag is found all the same, and the next frame is
// the next header with the same format.
PlayedFrame FindPlayedFrame(std::span<const uint8_t> image, int32_t firstFrameOffset,
                            int32_t audioLength);

} // namespace velmora
