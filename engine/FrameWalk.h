// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "engine/FrameHeader.h"

namespace velmora {

// How a walk over the frames of an audio region ended.
enum class WalkEnd {
    AudioEnd, // the last frame reaches the end of the audio region
    CutShort, // the next header would not lie wholly inside the audio region
    LostSync, // no frame sync where the next frame should begin
    BadFrame, // a header with sync whose frame length cannot be computed
};

struct WalkResult {
    WalkEnd end = WalkEnd::AudioEnd;
    int64_t frames = 0;     // frames visited, a BadFrame one included
    int64_t stopOffset = 0; // absolute offset where the walk stopped
};

// The one walk over the frames of a stream, which every reader and writer of
// frames takes: from the first frame header (where locating found it), each
// next frame at the length its own header gives, with no search for a lost
// sync. Only the walk decides where a frame is and why the frames end.
//
//     FrameWalk walk(image, firstFrameOffset, audioLength);
//     while (walk.Next()) { ... walk.Offset(), walk.Header() ... }
//     walk.Result().end
//
// image holds the stream by absolute offset; the walk reads nothing but the
// headers it steps onto, so an image read on demand needs only those loaded.
// Only flag bits may change in a header the walk stands on: its length stays.
class FrameWalk {
  public:
    FrameWalk(std::span<const uint8_t> image, int32_t firstFrameOffset, int32_t audioLength)
        : image_(image), first_(firstFrameOffset), audioLength_(audioLength) {}

    // Steps onto the first frame, then onto each next one; false once the
    // walk has ended, and Result() tells how and where.
    bool Next() {
        if (ended_) {
            return false;
        }
        if (frames_ == 0) {
            return StepOnto(first_);
        }
        if (length_ == 0) {
            return Stop(WalkEnd::BadFrame, offset_);
        }
        const int64_t next = offset_ + length_;
        if (next - first_ >= audioLength_) {
            return Stop(WalkEnd::AudioEnd, next);
        }
        if (next - first_ + 4 > audioLength_) {
            return Stop(WalkEnd::CutShort, next);
        }
        return StepOnto(next);
    }

    // The frame the walk stands on.
    int64_t Offset() const { return offset_; }
    int64_t Index() const { return frames_ - 1; }
    const FrameHeader::Bytes& Header() const { return header_; }
    // Its length from its header; 0 when it has none (free format, a
    // forbidden or reserved field), and the walk ends after it.
    int32_t Length() const { return length_; }

    // What the walk met: valid once Next() returned false.
    WalkResult Result() const { return {end_, frames_, offset_}; }

  private:
    bool StepOnto(int64_t offset) {
        if (offset < 0 || offset + 4 > static_cast<int64_t>(image_.size())) {
            return Stop(WalkEnd::CutShort, offset);
        }
        FrameHeader::Bytes h;
        std::memcpy(h.data(), image_.data() + offset, h.size());
        if (frames_ > 0 && !FrameHeader::HasSync(h)) {
            return Stop(WalkEnd::LostSync, offset);
        }
        header_ = h;
        offset_ = offset;
        ++frames_;
        // Neighbouring frames mostly share the fields of their length; it is
        // worked out again only when those change.
        if (const uint16_t fields = FrameHeader::LengthFields(h);
            frames_ == 1 || fields != fields_) {
            fields_ = fields;
            length_ = FrameHeader::FrameLength(h);
        }
        return true;
    }

    bool Stop(WalkEnd end, int64_t offset) {
        ended_ = true;
        end_ = end;
        offset_ = offset;
        return false;
    }

    std::span<const uint8_t> image_;
    int64_t first_;
    int64_t audioLength_;
    FrameHeader::Bytes header_{};
    int64_t offset_ = 0;
    int64_t frames_ = 0;
    int32_t length_ = 0;
    uint16_t fields_ = 0;
    WalkEnd end_ = WalkEnd::AudioEnd;
    bool ended_ = false;
};

} // namespace velmora
