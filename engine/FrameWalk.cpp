// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FrameWalk.h"

#include "engine/Id3v2Tag.h"
#include "engine/TagFrame.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr int64_t kId3v1Bytes = 128;
constexpr int64_t kApeHeaderBytes = 32;
constexpr uint32_t kApeHeaderBit = 1U << 29;
// A frame header and the CRC-16 field that may follow it.
constexpr int64_t kHeaderAndCrc = 6;
// Frames that confirm a stream found by searching.
constexpr int kConfirmingFrames = 3;
// How far past a free-format frame's start the next one is looked for: the
// longest such frame is 2881 bytes (Layer II or III at 640 kbit/s and 32000
// Hz), a Layer I one shorter.
constexpr int64_t kFreeFrameReach = 4096;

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
    if (const int64_t id3v2 =
            Id3v2Tag::Length({p, static_cast<size_t>(std::min(left, Id3v2Tag::kHeaderBytes))});
        id3v2 > 0) {
        length = id3v2;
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
FrameWalk::Searched FrameWalk::Search(int64_t from, int64_t before) const {
    const int64_t end = std::min<int64_t>(audioEnd_, static_cast<int64_t>(image_.size()));
    Searched search;
    search.at = from;
    while (search.at + 4 <= end) {
        // Only these bytes can start a tag ("ID3", "TAG", "APETAGEX") or a header.
        const uint8_t c = image_[static_cast<size_t>(search.at)];
        if (c == 'I' || c == 'T' || c == 'A') {
            const int64_t tag = TagLength(search.at);
            if (tag < 0) {
                break;
            }
            if (tag > 0) {
                search.at += tag;
                continue;
            }
        }
        if (search.at >= before) {
            break;
        }
        if (c == 0xFF && Confirmed(search.at)) {
            search.found = search.at;
            break;
        }
        search.onlyTags = false;
        ++search.at;
    }
    return search;
}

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
    const Searched search = Search(at, end);
    if (search.found >= 0) {
        if (search.found > from) {
            result_.gaps.push_back({from, search.found - from});
        }
        return Enter(search.found, HeaderAt(search.found));
    }
    // Nothing but whole tags after the last frame: the audio ends with it.
    if (onlyTags && search.onlyTags && search.at == audioEnd_) {
        return Stop(WalkEnd::AudioEnd, from);
    }
    return Stop(WalkEnd::LostSync, from);
}

// Players take the first header of the same stream as the next frame's; a
// second one where that next frame ends (or the audio's end) confirms it
// here, as the bytes of a frame may hold a sync. The size found holds for the
// stream's later frames, each checked the same way, so measuring again costs
// only where the size changes: a pass over the bytes in all.
int32_t FrameWalk::FreeFormatLength(int64_t offset, const FrameHeader::Bytes& h) {
    const int64_t end = std::min<int64_t>(audioEnd_, static_cast<int64_t>(image_.size()));
    const int32_t slot = FrameHeader::Layer(h) == 1 ? 4 : 1;
    auto padding = [slot](const FrameHeader::Bytes& header) {
        return FrameHeader::Padding(header) ? slot : 0;
    };
    // Bytes 1 and 2 without the protection, padding and private bits.
    auto streamOf = [](const FrameHeader::Bytes& header) {
        return static_cast<uint16_t>(((header[1] & 0xFE) << 8) | (header[2] & 0xFC));
    };
    const uint16_t stream = streamOf(h);
    auto sameStream = [&](const FrameHeader::Bytes& other) {
        return other[0] == 0xFF && streamOf(other) == stream;
    };
    // The next frame starts where the audio ends, or past its end (the
    // frame is cut short), or with a header of the same stream.
    auto nextFits = [&](int64_t next) {
        return next + 4 > audioEnd_ || (HeaderFits(next) && sameStream(HeaderAt(next)));
    };
    if (freeSize_ > 0 && freeStream_ == stream && nextFits(offset + freeSize_ + padding(h))) {
        return freeSize_ + padding(h);
    }
    // No frame is shorter than one of the lowest bitrate.
    FrameHeader::Bytes lowest = h;
    FrameHeader::Put(lowest, FrameHeader::kBitrateIndex, 1);
    const int32_t least = FrameHeader::FrameLength(lowest);
    if (least == 0) {
        return 0; // a reserved layer or sampling rate
    }
    const int64_t reach = std::min(end, offset + kFreeFrameReach);
    for (int64_t at = offset + least; at + 4 <= reach; ++at) {
        if (image_[static_cast<size_t>(at)] != 0xFF) {
            continue;
        }
        const FrameHeader::Bytes next = HeaderAt(at);
        const auto size = static_cast<int32_t>(at - offset - padding(h));
        if (sameStream(next) && nextFits(at + size + padding(next))) {
            freeSize_ = size;
            freeStream_ = stream;
            return static_cast<int32_t>(at - offset);
        }
    }
    return 0;
}

} // namespace velmora
