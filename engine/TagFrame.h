// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

namespace velmora {

// The encoder information frame that may open a Layer III stream in place of
// audio: a Xing-style tag ("Xing" for variable, "Info" for constant bitrate) or
// a "VBRI" tag.
enum class TagFrameKind { None, Info, Xing, VBRI };

struct TagFrameLocation {
    TagFrameKind kind = TagFrameKind::None;
    int32_t tagOffset = 0; // absolute offset of the 4-byte tag id in the image
};

// Looks for a tag in the frame at frameOffset whose bytes end at frameEnd
// (exclusive). The whole tag id must lie inside the frame and the image.
TagFrameLocation LocateTagFrame(std::span<const uint8_t> image, int32_t frameOffset,
                                int32_t frameEnd);

TagFrameKind FindTagFrame(std::span<const uint8_t> image, int32_t frameOffset, int32_t frameEnd);

// The frame at frameOffset, whose bytes end at frameEnd (exclusive), holds
// an encoder's tag and nothing before it but zeros (and its CRC): the tag
// frame of a stream joined after another, told from audio that happens to
// hold a tag id.
bool HoldsOnlyTag(std::span<const uint8_t> image, int64_t frameOffset, int64_t frameEnd);

// "Info", "Xing", "VBRI", or nullptr for None.
const char* TagFrameName(TagFrameKind kind);

} // namespace velmora
