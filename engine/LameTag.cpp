// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/LameTag.h"

#include <algorithm>

#include "engine/ArcCrc16.h"
#include "engine/FrameCrc.h"
#include "engine/FrameHeader.h"
#include "engine/FrameWalk.h"
#include "engine/TagFrame.h"

namespace velmora {

namespace LameTag {

namespace {

// The Xing-style tag: its id, 4 flag bytes, then the fields the flags announce.
constexpr int32_t kFlagsOffset = 4;
constexpr int32_t kFieldsOffset = 8;
constexpr uint32_t kHasFrames = 1;
constexpr uint32_t kHasBytes = 2;
constexpr uint32_t kHasToc = 4;
constexpr uint32_t kHasQuality = 8;
// The LAME extension: 9 bytes of encoder text first, then among others the
// music length, the music CRC and the tag CRC as its last fields.
constexpr int32_t kExtensionSize = 36;
constexpr int32_t kMusicLengthOffset = 28;
constexpr int32_t kMusicCrcOffset = 32;
constexpr int32_t kTagCrcOffset = 34;
constexpr int32_t kTextCheckedBytes = 4;

uint32_t BigEndian32(std::span<const uint8_t> image, int64_t offset) {
    return (uint32_t{image[offset]} << 24) | (uint32_t{image[offset + 1]} << 16) |
           (uint32_t{image[offset + 2]} << 8) | uint32_t{image[offset + 3]};
}

bool Printable(uint8_t c) {
    return c >= 0x20 && c <= 0x7E;
}

} // namespace

std::optional<Layout> Find(std::span<const uint8_t> image, int32_t frameOffset, int32_t audioEnd) {
    const int64_t limit = std::min<int64_t>(audioEnd, static_cast<int64_t>(image.size()));
    const int64_t start = frameOffset;
    if (start < 0 || start + 4 > limit) {
        return std::nullopt;
    }
    const FrameHeader::Bytes h{image[start], image[start + 1], image[start + 2], image[start + 3]};
    // A free-format tag frame ends where the next frame starts.
    int32_t frameLength = FrameHeader::FrameLength(h);
    if (frameLength == 0) {
        FrameWalk walk(image, frameOffset, static_cast<int32_t>(limit - start));
        frameLength = walk.Next() ? walk.Length() : 0;
    }
    const int64_t frameEnd = frameLength > 0 ? std::min(start + frameLength, limit) : limit;
    const TagFrameLocation tag = LocateTagFrame(image, frameOffset, static_cast<int32_t>(frameEnd));
    if (tag.kind != TagFrameKind::Info && tag.kind != TagFrameKind::Xing) {
        return std::nullopt;
    }
    const int64_t flagsAt = int64_t{tag.tagOffset} + kFlagsOffset;
    if (flagsAt + 4 > frameEnd) {
        return std::nullopt;
    }
    const uint32_t flags = BigEndian32(image, flagsAt);
    const int64_t extension =
        int64_t{tag.tagOffset} + kFieldsOffset + ((flags & kHasFrames) != 0 ? 4 : 0) +
        ((flags & kHasBytes) != 0 ? 4 : 0) + ((flags & kHasToc) != 0 ? 100 : 0) +
        ((flags & kHasQuality) != 0 ? 4 : 0);
    if (extension + kExtensionSize > frameEnd ||
        !std::all_of(image.begin() + extension, image.begin() + extension + kTextCheckedBytes,
                     Printable)) {
        return std::nullopt;
    }
    Layout layout;
    layout.frameOffset = frameOffset;
    layout.musicCrcOffset = static_cast<int32_t>(extension + kMusicCrcOffset);
    layout.tagCrcOffset = static_cast<int32_t>(extension + kTagCrcOffset);
    // The music length counts from the tag frame's first byte to the music's last.
    const int64_t musicLength = BigEndian32(image, extension + kMusicLengthOffset);
    if (frameLength > 0 && musicLength >= frameLength &&
        start + musicLength <= static_cast<int64_t>(image.size())) {
        layout.musicStart = static_cast<int32_t>(start + frameLength);
        layout.musicEnd = static_cast<int32_t>(start + musicLength);
    }
    return layout;
}

uint16_t StoredField(std::span<const uint8_t> image, int32_t offset) {
    return static_cast<uint16_t>((image[offset] << 8) | image[offset + 1]);
}

uint16_t TagCrc(std::span<const uint8_t> image, const Layout& layout) {
    return ArcCrc16::Update(
        0, image.subspan(layout.frameOffset, layout.tagCrcOffset - layout.frameOffset));
}

uint16_t MusicCrc(std::span<const uint8_t> image, const Layout& layout) {
    return ArcCrc16::Update(0,
                            image.subspan(layout.musicStart, layout.musicEnd - layout.musicStart));
}

namespace {

// The flag bits in which header differs from reference, as
// FrameCrc::ChangeOfHeaderBits takes them.
unsigned FlagDifference(const FrameHeader::Bytes& header, const FrameHeader::Bytes& reference) {
    const unsigned byte2 = header[2] ^ reference[2];
    const unsigned byte3 = header[3] ^ reference[3];
    return ((byte2 << 8) | byte3) & FrameCrc::kFlagBits;
}

// Bits the CRC of the frame at the start of frame covers; 0 for an empty
// span or a frame without a CRC.
int32_t FrameCrcBits(std::span<const uint8_t> frame) {
    return frame.size() >= 4 && FrameHeader::Protected({frame[0], frame[1], frame[2], frame[3]})
               ? FrameCrc::CoveredBits(frame)
               : 0;
}

} // namespace

void Keeper::Begin(std::span<const uint8_t> image, int32_t firstFrameOffset, int32_t audioEnd) {
    *this = Keeper{};
    layout_ = Find(image, firstFrameOffset, audioEnd);
    if (layout_) {
        tagCrcError_ = TagCrc(image, *layout_) ^ StoredField(image, layout_->tagCrcOffset);
        musicFieldAtBegin_ = StoredField(image, layout_->musicCrcOffset);
        tagFrameCrcBits_ =
            FrameCrcBits(image.subspan(static_cast<size_t>(firstFrameOffset),
                                       static_cast<size_t>(audioEnd - firstFrameOffset)));
        change_.Start(layout_->musicStart);
        toUniform_.Start(layout_->musicStart);
    }
}

void Keeper::NoteHeader(int32_t offset, const FrameHeader::Bytes& header,
                        std::span<const uint8_t> protectedFrame) {
    if (!layout_) {
        return;
    }
    if (offset == layout_->frameOffset) {
        tagHeader_ = header;
        return;
    }
    if (!tagHeader_ || offset < layout_->musicStart ||
        int64_t{offset} + 4 > int64_t{layout_->musicEnd}) {
        return;
    }
    const unsigned difference = FlagDifference(header, *tagHeader_);
    // A CRC valid but for flag bits was left behind by a rewrite cut short
    // between the header and its CRC: the rewrite would have made it valid.
    const uint16_t lag = protectedFrame.empty() ? 0 : FrameCrc::FlagLag(protectedFrame).value_or(0);
    if (difference == 0 && lag == 0) {
        return;
    }
    // The frame with the tag frame's flags, its CRC moved along with them.
    mixedFlags_ = true;
    const uint16_t crcChange =
        FrameCrc::ChangeOfHeaderBits(difference, FrameCrcBits(protectedFrame)) ^ lag;
    const std::array<uint8_t, 4> bytes{
        static_cast<uint8_t>(difference >> 8), static_cast<uint8_t>(difference & 0xFF),
        static_cast<uint8_t>(crcChange >> 8), static_cast<uint8_t>(crcChange & 0xFF)};
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int64_t at = int64_t{offset} + 2 + static_cast<int64_t>(i);
        if (at < layout_->musicEnd && !toUniform_.Add(static_cast<int32_t>(at), bytes[i])) {
            uniformOutOfOrder_ = true;
        }
    }
}

void Keeper::NoteChange(int32_t offset, std::span<const uint8_t> before,
                        std::span<const uint8_t> after) {
    if (!layout_ || layout_->musicEnd == 0 || outOfOrder_) {
        return;
    }
    const size_t count = std::min(before.size(), after.size());
    for (size_t i = 0; i < count; ++i) {
        // Mostly one byte of a header changes: the others cost nothing.
        const auto difference = static_cast<uint8_t>(before[i] ^ after[i]);
        const int64_t at = int64_t{offset} + static_cast<int64_t>(i);
        if (difference == 0 || at < layout_->musicStart || at >= layout_->musicEnd) {
            continue;
        }
        if (!change_.Add(static_cast<int32_t>(at), difference)) {
            outOfOrder_ = true;
            return;
        }
    }
}

bool Keeper::TagCrcHeld(std::span<const uint16_t> musicFields) const {
    const Layout& layout = *layout_;
    // The CRC is linear: a difference in the header's flag bytes and the
    // frame CRC after them, or in the music CRC field, which lies right before
    // the tag CRC, moves it by the CRC of that difference alone.
    const uint16_t afterFrameCrc =
        ArcCrc16::ZeroBytesFactor(layout.tagCrcOffset - layout.frameOffset - 6);
    // The CRC of two 16-bit values, big-endian.
    auto crcOf = [](unsigned first, unsigned second) {
        uint16_t crc = 0;
        for (const unsigned byte : {first >> 8, first, second >> 8, second}) {
            crc = ArcCrc16::UpdateByte(crc, static_cast<uint8_t>(byte & 0xFF));
        }
        return crc;
    };
    for (const uint16_t field : musicFields) {
        const uint16_t difference = field ^ musicFieldAtBegin_;
        // Two leading zero bytes leave a register of 0 as it is.
        const uint16_t byField = crcOf(0, difference);
        for (unsigned flags = FrameCrc::kFlagBits;; flags = (flags - 1) & FrameCrc::kFlagBits) {
            // The frame CRC may have moved with the flags, or the rewrite may
            // have stopped between the two.
            const uint16_t frameCrc = FrameCrc::ChangeOfHeaderBits(flags, tagFrameCrcBits_);
            for (const uint16_t crc : {uint16_t{0}, frameCrc}) {
                const uint16_t byHeader = ArcCrc16::Multiply(afterFrameCrc, crcOf(flags, crc));
                if ((byField ^ byHeader) == tagCrcError_) {
                    return true;
                }
            }
            if (flags == 0) {
                break;
            }
        }
    }
    return false;
}

Keeper::Writes Keeper::Finish(std::span<const uint8_t> image) {
    Writes writes;
    if (!layout_) {
        return writes;
    }
    const Layout layout = *layout_;
    const uint16_t stored = StoredField(image, layout.musicCrcOffset);
    uint16_t musicField = stored;
    // The music CRC fields the tag CRC may have been made with: the stored
    // one, and those a rewrite cut short may have left behind.
    std::array<uint16_t, 4> seen{stored};
    size_t seenCount = 1;
    if (layout.musicEnd != 0 && !outOfOrder_) {
        const uint16_t change = change_.Until(layout.musicEnd);
        musicField = stored ^ change;
        if (mixedFlags_) {
            const uint16_t after = MusicCrc(image, layout);
            const uint16_t before = after ^ change;
            const uint16_t uniform =
                uniformOutOfOrder_ ? before : before ^ toUniform_.Until(layout.musicEnd);
            if (stored == after || stored == before || stored == uniform) {
                musicField = after;
                seen = {stored, after, before, uniform};
                seenCount = seen.size();
            }
        }
        if (musicField != stored) {
            writes.music = FieldWrite{layout.musicCrcOffset, musicField};
        }
    }
    if (TagCrcHeld(std::span<const uint16_t>(seen).first(seenCount))) {
        uint16_t tag = ArcCrc16::Update(
            0, image.subspan(layout.frameOffset, layout.musicCrcOffset - layout.frameOffset));
        tag = ArcCrc16::UpdateByte(tag, static_cast<uint8_t>(musicField >> 8));
        tag = ArcCrc16::UpdateByte(tag, static_cast<uint8_t>(musicField & 0xFF));
        if (tag != StoredField(image, layout.tagCrcOffset)) {
            writes.tag = FieldWrite{layout.tagCrcOffset, tag};
        }
    }
    *this = Keeper{};
    return writes;
}

} // namespace LameTag

} // namespace velmora
