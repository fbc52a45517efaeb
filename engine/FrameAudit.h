// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/FrameHeader.h"
#include "engine/FrameWalk.h"
#include "engine/TagFrame.h"

namespace velmora {

// The state of a checksum field.
enum class ChecksumState { Absent, Valid, Invalid, Unknown };

// A look at every frame of a stream: how its flags are spread, whether its
// checksums hold, and where the walk stopped. The tag frame that may open the
// stream is counted apart, since players skip it.
struct FrameAudit {
    int64_t frames = 0; // every frame walked, a tag frame included
    TagFrameKind tagFrame = TagFrameKind::None;
    std::optional<FrameHeader::Bytes> tagFrameHeader;
    // How many audio frames carry each value of each flag.
    std::array<int64_t, 2> privateCounts{};
    std::array<int64_t, 2> originalCounts{};
    std::array<int64_t, 2> copyrightCounts{};
    std::array<int64_t, 4> emphasisCounts{};
    // Frames with a CRC-16 after the header; those whose covered bits cannot
    // be told (Layer II data cut short) are neither valid nor invalid.
    int64_t protectedFrames = 0;
    int64_t validCrcs = 0;
    int64_t invalidCrcs = 0;
    ChecksumState lameTagCrc = ChecksumState::Absent;
    ChecksumState lameMusicCrc = ChecksumState::Absent;
    WalkResult walk;

    int64_t AudioFrames() const { return privateCounts[0] + privateCounts[1]; }
    // Audio frames differ in at least one flag.
    bool MixedFlags() const;
    bool BadChecksums() const;
};

// Walks the audio region [firstFrameOffset, firstFrameOffset + audioLength)
// of image as the all-frames write would.
FrameAudit AuditFrames(std::span<const uint8_t> image, int32_t firstFrameOffset,
                       int32_t audioLength);

} // namespace velmora
