// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FrameAudit.h"

#include "engine/FrameCrc.h"
#include "engine/LameTag.h"

#include <algorithm>

namespace velmora {

namespace {

template <size_t N> bool Mixed(const std::array<int64_t, N>& counts) {
    return std::count_if(counts.begin(), counts.end(), [](int64_t n) { return n > 0; }) > 1;
}

ChecksumState Compare(uint16_t computed, uint16_t stored) {
    return computed == stored ? ChecksumState::Valid : ChecksumState::Invalid;
}

// The CRC of the protected frame at the start of frame, which runs to the end
// of the audio; one whose covered bits cannot be told is neither valid nor
// invalid.
void CountCrc(std::span<const uint8_t> frame, FrameAudit& audit) {
    ++audit.protectedFrames;
    const int32_t bits = FrameCrc::CoveredBits(frame);
    const int64_t bytesNeeded = FrameCrc::kFieldOffset + FrameCrc::kFieldSize + (bits - 16 + 7) / 8;
    if (bits > 0 && bytesNeeded <= static_cast<int64_t>(frame.size())) {
        if (FrameCrc::Compute(frame, bits) == FrameCrc::Stored(frame)) {
            ++audit.validCrcs;
        } else {
            ++audit.invalidCrcs;
        }
    }
}

} // namespace

bool FrameAudit::MixedFlags() const {
    return Mixed(privateCounts) || Mixed(originalCounts) || Mixed(copyrightCounts) ||
           Mixed(emphasisCounts);
}

bool FrameAudit::BadChecksums() const {
    return invalidCrcs > 0 || lameTagCrc == ChecksumState::Invalid ||
           lameMusicCrc == ChecksumState::Invalid;
}

FrameAudit AuditFrames(std::span<const uint8_t> image, int32_t firstFrameOffset,
                       int32_t audioLength) {
    FrameAudit audit;
    const int64_t audioEnd = std::clamp<int64_t>(int64_t{firstFrameOffset} + audioLength, 0,
                                                 static_cast<int64_t>(image.size()));
    FrameWalk walk(image, firstFrameOffset, audioLength);
    while (walk.Next()) {
        const FrameHeader::Bytes& h = walk.Header();
        const int64_t offset = walk.Offset();
        const std::span<const uint8_t> frame =
            image.subspan(static_cast<size_t>(std::min(offset, audioEnd)),
                          static_cast<size_t>(std::max<int64_t>(audioEnd - offset, 0)));
        if (FrameHeader::Protected(h)) {
            CountCrc(frame, audit);
        }
        // Players skip a tag frame: its flags are not the audio's.
        if (walk.Index() == 0) {
            const int64_t frameEnd =
                walk.Length() > 0 ? std::min<int64_t>(offset + walk.Length(), audioEnd) : audioEnd;
            audit.tagFrame = FindTagFrame(image, firstFrameOffset, static_cast<int32_t>(frameEnd));
            if (audit.tagFrame != TagFrameKind::None) {
                audit.tagFrameHeader = h;
                continue;
            }
        }
        ++audit.privateCounts[FrameHeader::Private(h)];
        ++audit.originalCounts[FrameHeader::Original(h)];
        ++audit.copyrightCounts[FrameHeader::Copyright(h)];
        ++audit.emphasisCounts[FrameHeader::Emphasis(h)];
    }
    audit.walk = walk.Result();
    audit.frames = audit.walk.frames;

    if (const auto layout =
            LameTag::Find(image, firstFrameOffset, static_cast<int32_t>(audioEnd))) {
        audit.lameTagCrc = Compare(LameTag::TagCrc(image, *layout),
                                   LameTag::StoredField(image, layout->tagCrcOffset));
        audit.lameMusicCrc = layout->musicEnd == 0
                                 ? ChecksumState::Unknown
                                 : Compare(LameTag::MusicCrc(image, *layout),
                                           LameTag::StoredField(image, layout->musicCrcOffset));
    }
    return audit;
}

} // namespace velmora
