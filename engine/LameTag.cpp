// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/LameTag.h"

#include <algorithm>

#include "engine/ArcCrc16.h"
#include "engine/FrameHeader.h"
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
    const int32_t frameLength = FrameHeader::FrameLength(h);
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

void Keeper::Begin(std::span<const uint8_t> image, int32_t firstFrameOffset, int32_t audioEnd) {
    *this = Keeper{};
    layout_ = Find(image, firstFrameOffset, audioEnd);
    if (layout_) {
        tagCrcValid_ = TagCrc(image, *layout_) == StoredField(image, layout_->tagCrcOffset);
        position_ = layout_->musicStart;
    }
}

void Keeper::AdvanceTo(int32_t offset) {
    const int32_t distance = offset - position_;
    position_ = offset;
    if (distance == 0 || change_ == 0) {
        return;
    }
    CachedFactor& cached = factors_[distance % factors_.size()];
    if (cached.distance != distance) {
        cached = {distance, ArcCrc16::ZeroBytesFactor(distance)};
    }
    change_ = ArcCrc16::Multiply(cached.factor, change_);
}

void Keeper::NoteChange(int32_t offset, std::span<const uint8_t> before,
                        std::span<const uint8_t> after) {
    if (!layout_ || layout_->musicEnd == 0 || outOfOrder_) {
        return;
    }
    const size_t count = std::min(before.size(), after.size());
    for (size_t i = 0; i < count; ++i) {
        const int64_t at = int64_t{offset} + static_cast<int64_t>(i);
        const uint8_t difference = before[i] ^ after[i];
        if (difference == 0 || at < layout_->musicStart || at >= layout_->musicEnd) {
            continue;
        }
        if (at < position_) {
            outOfOrder_ = true;
            return;
        }
        AdvanceTo(static_cast<int32_t>(at));
        change_ = ArcCrc16::UpdateByte(change_, difference);
        position_ = static_cast<int32_t>(at + 1);
        musicChanged_ = true;
    }
}

Keeper::Writes Keeper::Finish(std::span<const uint8_t> image) {
    Writes writes;
    if (!layout_) {
        return writes;
    }
    const Layout layout = *layout_;
    uint16_t musicField = StoredField(image, layout.musicCrcOffset);
    if (musicChanged_ && !outOfOrder_) {
        AdvanceTo(layout.musicEnd);
        if (change_ != 0) {
            // The CRC is linear: the change alone moves the field, so a valid
            // CRC stays valid and a wrong one stays exactly as wrong, without
            // another pass over the music.
            musicField ^= change_;
            writes.music = FieldWrite{layout.musicCrcOffset, musicField};
        }
    }
    if (tagCrcValid_) {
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
