// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/TagFrame.h"

#include "engine/FrameHeader.h"

#include <cstring>

namespace velmora {

namespace {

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
    for (int64_t at : {plain, FrameHeader::Protected(h) ? plain + 2 : int64_t{-1}}) {
        if (IdAt(image, at, end, "Xing")) {
            return {TagFrameKind::Xing, static_cast<int32_t>(at)};
        }
        if (IdAt(image, at, end, "Info")) {
            return {TagFrameKind::Info, static_cast<int32_t>(at)};
        }
    }
    const int64_t vbri = start + 4 + 32;
    if (IdAt(image, vbri, end, "VBRI")) {
        return {TagFrameKind::VBRI, static_cast<int32_t>(vbri)};
    }
    return {};
}

TagFrameKind FindTagFrame(std::span<const uint8_t> image, int32_t frameOffset, int32_t frameEnd) {
    return LocateTagFrame(image, frameOffset, frameEnd).kind;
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
