// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/FrameHeader.h"

namespace velmora {

// How a walk over the frames of an audio region ended.
enum class WalkEnd {
    AudioEnd, // the last frame ends where the audio region ends (trailing tags aside)
    CutShort, // the last frame, or its header, is cut by the end of the audio region
    LostSync, // no frame sync, and no stream resumes before the audio ends
    BadFrame, // a header with sync whose frame length cannot be computed
};

// Bytes between two frames that belong to no frame: junk, or the tags of
// files joined one after another.
struct StreamGap {
    int64_t offset = 0;
    int64_t length = 0;
    bool operator==(const StreamGap&) const = default;
};

struct WalkResult {
    WalkEnd end = WalkEnd::AudioEnd;
    int64_t frames = 0; // frames visited, a BadFrame one included
    // Absolute offset where the walk stopped: where the last frame ends (the
    // audio's end, or the first of the tags that follow); the start of the
    // frame cut short; the first byte without sync; the BadFrame frame.
    int64_t stopOffset = 0;
    std::vector<StreamGap> gaps; // in stream order
};

// The one walk over the frames of a stream, which every reader and writer of
// frames takes: from the first frame header (where locating found it), each
// next frame at the length its own header gives. Where the sync is lost, the
// walk looks for the next confirmed stream and goes on there, noting the gap;
// tags met on the way are stepped over whole, never searched.
//
//     FrameWalk walk(image, firstFrameOffset, audioLength);
//     while (walk.Next()) { ... walk.Offset(), walk.Header() ... }
//     walk.Result().end
//
// image holds the stream by absolute offset; the walk reads the headers it
// steps onto and, only where the sync is lost, the bytes it searches. An
// image read on demand hands over only what it has loaded. Only flag and
// checksum bits may change in a frame the walk has passed.
class FrameWalk {
  public:
    FrameWalk(std::span<const uint8_t> image, int32_t firstFrameOffset, int32_t audioLength)
        : image_(image), first_(firstFrameOffset),
          audioEnd_(int64_t{firstFrameOffset} + audioLength) {}

    // Steps onto the first frame, then onto each next one; false once the
    // walk has ended, and Result() tells how and where.
    bool Next() {
        if (ended_) {
            return false;
        }
        if (result_.frames == 0) {
            return HeaderFits(first_) ? Enter(first_, HeaderAt(first_))
                                      : Stop(WalkEnd::CutShort, first_);
        }
        if (length_ == 0) {
            return Stop(WalkEnd::BadFrame, offset_);
        }
        const int64_t next = offset_ + length_;
        if (next >= audioEnd_) {
            return next == audioEnd_ ? Stop(WalkEnd::AudioEnd, next)
                                     : Stop(WalkEnd::CutShort, offset_);
        }
        if (next + 4 > audioEnd_ || !HeaderFits(next)) {
            return Stop(WalkEnd::CutShort, next);
        }
        // Where the last frame ends, a sync is enough: a stream may change
        // its version, layer or rate from one frame to the next.
        const FrameHeader::Bytes h = HeaderAt(next);
        return FrameHeader::HasSync(h) ? Enter(next, h) : Resync(next);
    }

    // The frame the walk stands on.
    int64_t Offset() const { return offset_; }
    int64_t Index() const { return result_.frames - 1; }
    const FrameHeader::Bytes& Header() const { return header_; }
    // Its length from its header, or for free format from where the next
    // frame of its stream starts; 0 when it has none (a forbidden or
    // reserved field, a free-format frame with no next one found), and the
    // walk ends after it.
    int32_t Length() const { return length_; }
    // A frame past the first that holds only an encoder's tag: the tag
    // frame of a file joined after another. It is no audio and its bytes
    // are no one's to write.
    bool IsTagFrame() const;

    // What the walk met: valid once Next() returned false. The gaps grow as
    // the walk goes.
    const WalkResult& Result() const { return result_; }

    // Where a stream starts at or after from, for a first frame that does
    // not stand where the tags end: the first header before before that
    // starts a confirmed chain (see Confirmed), tags met on the way stepped
    // over whole and never searched; -1 when there is none. Only the image
    // given is read, which must reach past before for the chain.
    int64_t FindStream(int64_t from, int64_t before) const { return Search(from, before).found; }

  private:
    bool HeaderFits(int64_t offset) const {
        return offset >= 0 && offset + 4 <= static_cast<int64_t>(image_.size());
    }
    FrameHeader::Bytes HeaderAt(int64_t offset) const {
        FrameHeader::Bytes h;
        std::memcpy(h.data(), image_.data() + offset, h.size());
        return h;
    }

    bool Enter(int64_t offset, const FrameHeader::Bytes& h) {
        header_ = h;
        offset_ = offset;
        ++result_.frames;
        // Neighbouring frames mostly share the fields of their length; it is
        // worked out again only when those change.
        if (const uint16_t fields = FrameHeader::LengthFields(h);
            result_.frames == 1 || fields != fields_) {
            fields_ = fields;
            length_ = FrameHeader::FrameLength(h);
            free_ = length_ == 0 && FrameHeader::Get(h, FrameHeader::kBitrateIndex) == 0;
        }
        if (free_) {
            length_ = FreeFormatLength(offset, h);
        }
        return true;
    }

    bool Stop(WalkEnd end, int64_t offset) {
        ended_ = true;
        result_.end = end;
        result_.stopOffset = offset;
        return false;
    }

    // The sync is lost at from: steps onto the next confirmed stream, or
    // ends the walk.
    bool Resync(int64_t from);
    // Bytes of a whole tag that starts at offset and ends inside the audio;
    // 0 when none starts there, -1 when one starts there but runs past the end.
    int64_t TagLength(int64_t offset) const;
    // Where a tag starts inside the frame the walk stands on, whose end is
    // from, and runs past from (the frame is cut short by a joined file's
    // tag); from when none does.
    int64_t TagAcross(int64_t from) const;
    // A header at offset that starts three frames of one stream, or one or
    // two that end exactly where the audio ends.
    bool Confirmed(int64_t offset) const;
    // The search from from, before before, behind Resync and FindStream:
    // found is the confirmed header or -1; at is where the search stopped;
    // onlyTags tells that nothing but whole tags lay on the way.
    struct Searched {
        int64_t found = -1;
        int64_t at = 0;
        bool onlyTags = true;
    };
    Searched Search(int64_t from, int64_t before) const;
    // The length of the free-format frame at offset: the size of its
    // stream's frames, measured as players measure it, from where the next
    // frame starts, plus its padding; 0 when no next frame is found.
    int32_t FreeFormatLength(int64_t offset, const FrameHeader::Bytes& h);

    std::span<const uint8_t> image_;
    int64_t first_;
    int64_t audioEnd_;
    FrameHeader::Bytes header_{};
    int64_t offset_ = 0;
    int32_t length_ = 0;
    uint16_t fields_ = 0;
    bool free_ = false;
    // The size of a free-format stream's frames without their padding, and
    // the stream it was measured in (bytes 1 and 2 without the protection,
    // padding and private bits).
    int32_t freeSize_ = 0;
    uint16_t freeStream_ = 0;
    bool ended_ = false;
    WalkResult result_;
};

} // namespace velmora
