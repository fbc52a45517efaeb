// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/FrameHeader.h"
#include "engine/FrameWalk.h"
#include "engine/TagFrame.h"

namespace velmora {

// The state of a checksum field.
enum class ChecksumState { Absent, Valid, Invalid, Unknown };

// One fault of a stream and where it is.
struct StreamFault {
    enum class Kind {
        MixedFlags,   // a run of audio frames whose flags differ from most frames'
        FrameCrc,     // a frame CRC that does not hold
        LameTagCrc,   // a LAME tag's tag CRC that does not hold
        LameMusicCrc, // a LAME tag's music CRC that does not hold
        Gap,          // bytes between two frames that belong to no frame
        CutShort,     // the last frame, or its header, is cut by the end of the audio
        LostSync,     // no frame sync, and no stream resumes before the audio ends
        NoLength,     // a header with sync whose frame length cannot be computed
    };
    Kind kind = Kind::MixedFlags;
    // Frames are numbered from 1, tag frames included. A gap's frame is the
    // one after it; bytes without sync come after the frame given.
    int64_t frame = 0;
    int64_t lastFrame = 0; // the last frame of a run; frame otherwise
    int64_t offset = 0;    // absolute offset in the file where the fault begins
    // Bytes of a gap or of the bytes without sync; those of a frame cut
    // short that are there.
    int64_t length = 0;
    double seconds = 0; // time from the start of the audio, tag frames taking none
    int flags = 0;      // a MixedFlags run's flags, packed as FlagBits packs them
};

// Faults a FrameAudit keeps, the first in stream order; the rest are counted.
inline constexpr size_t kMostFaults = 20;

// A look at every frame of a stream: how its flags are spread, whether its
// checksums hold, where the walk stepped over gaps and where it stopped,
// each fault with its place. The tag frame that may open the stream, and
// those of streams joined after it, are counted apart, since players skip
// them.
struct FrameAudit {
    int64_t frames = 0; // every frame walked, tag frames included
    TagFrameKind tagFrame = TagFrameKind::None;
    std::optional<FrameHeader::Bytes> tagFrameHeader;
    int64_t laterTagFrames = 0; // tag frames of joined streams
    // How many audio frames carry each value of each flag.
    std::array<int64_t, 2> privateCounts{};
    std::array<int64_t, 2> originalCounts{};
    std::array<int64_t, 2> copyrightCounts{};
    std::array<int64_t, 4> emphasisCounts{};
    // The flags most audio frames carry, packed.
    int commonFlags = 0;
    // Frames with a CRC-16 after the header; those whose covered bits cannot
    // be told (Layer II data cut short) are neither valid nor invalid.
    int64_t protectedFrames = 0;
    int64_t validCrcs = 0;
    int64_t invalidCrcs = 0;
    // The first frame's LAME tag; those of joined streams count in
    // invalidLaterLameCrcs.
    ChecksumState lameTagCrc = ChecksumState::Absent;
    ChecksumState lameMusicCrc = ChecksumState::Absent;
    int64_t invalidLaterLameCrcs = 0;
    WalkResult walk;
    std::vector<StreamFault> faults;
    int64_t moreFaults = 0;

    int64_t AudioFrames() const { return privateCounts[0] + privateCounts[1]; }
    // Audio frames differ in at least one flag.
    bool MixedFlags() const;
    bool BadChecksums() const;
    // Gaps, or a walk that ends before the audio does.
    bool BrokenStream() const;
    bool Healthy() const { return !MixedFlags() && !BadChecksums() && !BrokenStream(); }
};

// Walks the audio region [firstFrameOffset, firstFrameOffset + audioLength)
// of image as the all-frames write would. leadingJunk is what locating
// passed over before the first frame (AudioFile::LeadingJunk()): a gap too.
FrameAudit AuditFrames(std::span<const uint8_t> image, int32_t firstFrameOffset,
                       int32_t audioLength, const StreamGap& leadingJunk = {});

} // namespace velmora
