// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FlagRestore.h"

#include "engine/FrameCrc.h"
#include "engine/LameTag.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

// The old flags of every frame, in order, from the runs.
class RunCursor {
  public:
    explicit RunCursor(const std::vector<FlagRun>& runs) : runs_(runs) {}
    bool Done() const { return run_ >= runs_.size(); }
    int Flags() const { return runs_[run_].flags; }
    // Moves on by one frame. Runs of 2 and 1 frames are done after three calls: the second call
    // leaves the first run, the third the last. Flags() and Next() index runs_ directly, so both
    // need Done() to be false.
    void Next() {
        if (++inRun_ >= runs_[run_].frames) {
            ++run_;
            inRun_ = 0;
        }
    }

  private:
    // Held by reference: the runs must outlive the cursor.
    const std::vector<FlagRun>& runs_;
    size_t run_ = 0;
    int64_t inRun_ = 0;
};

class ImageWriter {
  public:
    ImageWriter(std::span<uint8_t> image, int64_t audioEnd) : image_(image), audioEnd_(audioEnd) {}

    // The old header is copied out before Put() overwrites it, because the frame's checksum is
    // adjusted from the difference between the two. The frame passed on runs to the end of the
    // audio, not to the frame's own end.
    void PutHeader(int64_t offset, const FrameHeader::Bytes& newHeader) {
        FrameHeader::Bytes oldHeader{};
        std::memcpy(oldHeader.data(), image_.data() + offset, oldHeader.size());
        Put(offset, newHeader);
        const auto frame = std::span<const uint8_t>(image_).subspan(
            static_cast<size_t>(offset),
            static_cast<size_t>(std::max<int64_t>(audioEnd_ - offset, 0)));
        if (const auto crc = FrameCrc::FollowHeaderChange(frame, oldHeader)) {
            PutField(offset + FrameCrc::kFieldOffset, *crc);
        }
    }

    // High byte first: 0x1234 is stored as 0x12, 0x34.
    void PutField(int64_t offset, uint16_t value) {
        Put(offset, std::array<uint8_t, 2>{static_cast<uint8_t>(value >> 8),
                                           static_cast<uint8_t>(value & 0xFF)});
    }

    LameTag::Keeper& Keeper() { return keeper_; }
    // Moves the list out, so it is taken once, after the last Put().
    std::vector<ByteRange> TakeChanged() {
        std::sort(changed_.begin(), changed_.end(),
                  [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
        return std::move(changed_);
    }

  private:
    // Every change to the image goes through here, which keeps the keeper and changed_ in step
    // with the bytes. Equal bytes leave no trace in either. The caller keeps offset + N inside the
    // image.
    template <size_t N> void Put(int64_t offset, const std::array<uint8_t, N>& bytes) {
        std::array<uint8_t, N> before{};
        std::memcpy(before.data(), image_.data() + offset, N);
        if (before == bytes) {
            return;
        }
        std::memcpy(image_.data() + offset, bytes.data(), N);
        keeper_.NoteChange(static_cast<int32_t>(offset), before, bytes);
        changed_.push_back({offset, static_cast<int64_t>(N)});
    }

    std::span<uint8_t> image_;
    int64_t audioEnd_;
    LameTag::Keeper keeper_;
    std::vector<ByteRange> changed_;
};

} // namespace

RestoreResult RestoreFlags(std::span<uint8_t> image, int32_t firstFrameOffset, int32_t audioLength,
                           const std::vector<FlagRun>& runs, const AskedFlags& asked) {
    RestoreResult result;
    const std::span<const uint8_t> view(image);
    // Checked whole before anything changes.
    RunCursor check(runs);
    bool matches = true;
    // Done() is asked first, so the walk does not step past the last recorded frame. A stream that
    // ends sooner leaves check unfinished, which is a mismatch too.
    for (FrameWalk walk(view, firstFrameOffset, audioLength); !check.Done() && walk.Next();
         check.Next()) {
        const int now = FlagBits::Pack(walk.Header());
        // A frame may still hold its recorded flags or already the asked ones; both lead back to
        // the recorded flags.
        matches = matches && (now == check.Flags() || now == asked.ApplyTo(check.Flags()));
    }
    if (!matches || !check.Done()) {
        result.outcome = RestoreOutcome::Mismatch;
        return result;
    }

    // Summed in 64 bits, then cut to the image: offset 200 and length 900 in 1000 bytes give 1000.
    const int64_t audioEnd = std::clamp<int64_t>(int64_t{firstFrameOffset} + audioLength, 0,
                                                 static_cast<int64_t>(image.size()));
    ImageWriter writer(image, audioEnd);
    writer.Keeper().Begin(view, firstFrameOffset, static_cast<int32_t>(audioEnd));
    RunCursor cursor(runs);
    for (FrameWalk walk(view, firstFrameOffset, audioLength); !cursor.Done() && walk.Next();
         cursor.Next()) {
        FrameHeader::Bytes old = walk.Header();
        FlagBits::Unpack(old, cursor.Flags());
        // Frames already holding their old flags are neither written nor counted.
        if (old != walk.Header()) {
            writer.PutHeader(walk.Offset(), old);
            ++result.framesChanged;
        }
    }
    // Asked only after the last header is written: view shares the image's memory and shows the
    // restored bytes.
    const LameTag::Keeper::Writes writes = writer.Keeper().Finish(view);
    for (const auto& field : {writes.music, writes.tag}) {
        if (field) {
            writer.PutField(field->offset, field->value);
        }
    }
    result.changed = writer.TakeChanged();
    return result;
}

} // namespace velmora
