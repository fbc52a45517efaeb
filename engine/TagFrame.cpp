// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/TagFrame.h"

#include "engine/FrameHeader.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

// Finds an encoder's tag id in a Layer III frame and tells a pure tag frame from audio.
// LocateTagFrame checks the frame header, works out the offsets where an id could start and
// compares them through IdAt, which refuses an id that would cross the frame's or the image's end.
// FindTagFrame keeps only the kind, while HoldsOnlyTag adds a cheap first-letter test before the
// search and a zero test after it. No state is kept between calls.
bool IdAt(std::span<const uint8_t> image, int64_t offset, int64_t end, const char* id) {
    if (offset < 0 || offset + 4 > end || offset + 4 > static_cast<int64_t>(image.size())) {
        return false;
    }
    return std::memcmp(image.data() + offset, id, 4) == 0;
}

} // namespace

TagFrameLocation LocateTagFrame(std::span<const uint8_t> image, int32_t frameOffset,
                                int32_t frameEnd) {
    const int64_t start = frameOffset;
    // Widened to 64 bits so that the additions below cannot overflow near the top of the 32-bit
    // range.
    const int64_t end = frameEnd;
    if (start < 0 || start + 4 > end || start + 4 > static_cast<int64_t>(image.size())) {
        return {};
    }
    const FrameHeader::Bytes h{image[start], image[start + 1], image[start + 2], image[start + 3]};
    if (!FrameHeader::HasSync(h) || FrameHeader::Layer(h) != 3) {
        return {};
    }
    // Encoders put the tag right after the side information as if the frame
    // carried no CRC; accept it also after the CRC of a protected frame.
    const int64_t plain = start + 4 + FrameHeader::SideInfoSize(h);
    // An unprotected frame gets -1 as its second place, which IdAt rejects as negative. With 32
    // bytes of side information the places are start + 36 and, in a protected frame, start + 38.
    for (int64_t at : {plain, FrameHeader::Protected(h) ? plain + 2 : int64_t{-1}}) {
        if (IdAt(image, at, end, "Xing")) {
            return {TagFrameKind::Xing, static_cast<int32_t>(at)};
        }
        if (IdAt(image, at, end, "Info")) {
            return {TagFrameKind::Info, static_cast<int32_t>(at)};
        }
    }
    // Unlike the Xing and Info ids, this place is fixed at start + 36, whatever the size of the
    // side information or the presence of a CRC.
    const int64_t vbri = start + 4 + 32;
    if (IdAt(image, vbri, end, "VBRI")) {
        return {TagFrameKind::VBRI, static_cast<int32_t>(vbri)};
    }
    return {};
}

TagFrameKind FindTagFrame(std::span<const uint8_t> image, int32_t frameOffset, int32_t frameEnd) {
    return LocateTagFrame(image, frameOffset, frameEnd).kind;
}

bool HoldsOnlyTag(std::span<const uint8_t> image, int64_t frameOffset, int64_t frameEnd) {
    // A frame cut off by the end of the image is judged by the bytes that are there.
    const int64_t end = std::min<int64_t>(frameEnd, static_cast<int64_t>(image.size()));
    if (frameOffset < 0 || frameOffset + 4 > end) {
        return false;
    }
    const uint8_t* frame = image.data() + frameOffset;
    const FrameHeader::Bytes h{frame[0], frame[1], frame[2], frame[3]};
    if (!FrameHeader::HasSync(h) || FrameHeader::Layer(h) != 3) {
        return false;
    }
    // Audio data rarely holds a tag id's first letter where a tag would
    // begin; only then is the frame looked at closely.
    const int64_t plain = 4 + FrameHeader::SideInfoSize(h);
    const int64_t vbri = 4 + 32;
    auto mayStart = [&](int64_t at) {
        // The bound is tested first, so frame[at] is never read past end. The place after a CRC is
        // tried even in an unprotected frame: that can only let a frame through to LocateTagFrame,
        // which decides.
        return frameOffset + at < end && (frame[at] == 'X' || frame[at] == 'I' || frame[at] == 'V');
    };
    if (!mayStart(plain) && !mayStart(plain + 2) && !mayStart(vbri)) {
        return false;
    }
    const TagFrameLocation tag =
        LocateTagFrame(image, static_cast<int32_t>(frameOffset), static_cast<int32_t>(end));
    if (tag.kind == TagFrameKind::None) {
        return false;
    }
    // The 4 header bytes are skipped, and the 2 CRC bytes too in a protected frame, since neither
    // need be zero. tagOffset counts from the start of the image, not of the frame, hence
    // image.data() as its base.
    const uint8_t* zerosFrom = frame + (FrameHeader::Protected(h) ? 6 : 4);
    return std::all_of(zerosFrom, image.data() + tag.tagOffset, [](uint8_t b) { return b == 0; });
}

const char* TagFrameName(TagFrameKind kind) {
    switch (kind) {
    case TagFrameKind::Info:
        return "Info";
    case TagFrameKind::Xing:
        return "Xing";
    case TagFrameKind::VBRI:
        return "VBRI";
    case TagFrameKind::None:
        break;
    }
    return nullptr;
}

} // namespace velmora
