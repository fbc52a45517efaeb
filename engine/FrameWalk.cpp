// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FrameWalk.h"

#include "engine/TagFrame.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr int64_t kId3v2HeaderBytes = 10;
constexpr int64_t kId3v2FooterBytes = 10;
constexpr uint8_t kId3v2FooterBit = 0x10;
constexpr int64_t kId3v1Bytes = 128;
constexpr int64_t kApeHeaderBytes = 32;
constexpr uint32_t kApeHeaderBit = 1U << 29;
// A frame header and the CRC-16 field that may follow it.
constexpr int64_t kHeaderAndCrc = 6;
// Frames that confirm a stream found by searching.
constexpr int kConfirmingFrames = 3;

uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// A header that names a real version, layer, bitrate and sampling rate, so
// that it tells its frame's length.
bool Whole(const FrameHeader::Bytes& h) {
    const int bitrate = FrameHeader::Get(h, FrameHeader::kBitrateIndex);
    return FrameHeader::HasSync(h) && !FrameHeader::ReservedVersion(h) &&
           FrameHeader::Layer(h) != 0 && bitrate != 0 && bitrate != 15 &&
           FrameHeader::Get(h, FrameHeader::kRateIndex) != 3;
}

// Same version, layer and sampling rate: frames of one stream.
bool SameStream(const FrameHeader::Bytes& h, const FrameHeader::Bytes& other) {
    return (h[1] & 0xFE) == (other[1] & 0xFE) && (h[2] & 0x0C) == (other[2] & 0x0C);
}

} // namespace

bool FrameWalk::IsTagFrame() const {
    return result_.frames > 1 && !ended_ && length_ > 0 &&
           HoldsOnlyTag(image_, offset_, offset_ + length_);
}

int64_t FrameWalk::TagLength(int64_t offset) const {
    const int64_t end = std::min<int64_t>(audioEnd_, static_cast<int64_t>(image_.size()));
    const uint8_t* p = image_.data() + offset;
    const int64_t left = end - offset;
    int64_t length = 0;
    if (left >= kId3v2HeaderBytes && std::memcmp(p, "ID3", 3) == 0 && p[3] >= 2 && p[3] <= 4 &&
        p[4] != 0xFF && (p[6] | p[7] | p[8] | p[9]) < 0x80) {
        length = kId3v2HeaderBytes + ((int64_t{p[6]} << 21) | (p[7] << 14) | (p[8] << 7) | p[9]) +
                 ((p[5] & kId3v2FooterBit) != 0 ? kId3v2FooterBytes : 0);
    } else if (left >= 3 && std::memcmp(p, "TAG", 3) == 0) {
        length = kId3v1Bytes;
    } else if (left >= kApeHeaderBytes && std::memcmp(p, "APETAGEX", 8) == 0 &&
               (LittleEndian32(p + 20) & kApeHeaderBit) != 0) {
        // The size counts the items and the footer, not the header.
        length = kApeHeaderBytes + LittleEndian32(p + 12);
    } else {
        return 0;
    }
    return length <= left ? length : -1;
}

bool FrameWalk::Confirmed(int64_t offset) const {
    FrameHeader::Bytes h = HeaderAt(offset);
    if (!Whole(h)) {
        return false;
    }
    const FrameHeader::Bytes first = h;
    int64_t at = offset;
    for (int frame = 1; frame < kConfirmingFrames; ++frame) {
        at += FrameHeader::FrameLength(h);
        if (at == audioEnd_) {
            return true;
        }
        if (at + 4 > audioEnd_ || !HeaderFits(at)) {
            return false;
        }
        h = HeaderAt(at);
        if (!Whole(h) || !SameStream(h, first)) {
            return false;
        }
    }
    return true;
}

// The frame's header and CRC field are not looked at: a write may have
// changed them, and the walk must find the same way in the bytes before and
// after it.
int64_t FrameWalk::TagAcross(int64_t from) const {
    for (int64_t at = from - 1; at >= offset_ + kHeaderAndCrc; --at) {
        const uint8_t c = image_[static_cast<size_t>(at)];
        if (c != 'I' && c != 'A') {
            continue;
        }
        if (const int64_t tag = TagLength(at); tag < 0 || tag > from - at) {
            return at;
        }
    }
    return from;
}

// Each byte is looked at once, and a confirmation reads at most three
// headers, so a file of junk costs a pass over its bytes. A tag is stepped
// over by its size: what it holds (a picture, say) may look like frames.
bool FrameWalk::Resync(int64_t from) {
    const int64_t end = std::min<int64_t>(audioEnd_, static_cast<int64_t>(image_.size()));
    bool onlyTags = true;
    // A frame cut short by a tag of a joined file ends inside that tag.
    int64_t at = TagAcross(from);
    if (at < from) {
        const int64_t tag = TagLength(at);
        at = tag > 0 ? at + tag : end;
        onlyTags = false;
    }
    while (at + 4 <= end) {
        const int64_t tag = TagLength(at);
        if (tag < 0) {
            break;
        }
        if (tag > 0) {
            at += tag;
            continue;
        }
        if (Confirmed(at)) {
            if (at > from) {
                result_.gaps.push_back({from, at - from});
            }
            return Enter(at, HeaderAt(at));
        }
        onlyTags = false;
        ++at;
    }
    // Nothing but whole tags after the last frame: the audio ends with it.
    if (onlyTags && at == audioEnd_) {
        return Stop(WalkEnd::AudioEnd, from);
    }
    return Stop(WalkEnd::LostSync, from);
}

} // namespace velmora
