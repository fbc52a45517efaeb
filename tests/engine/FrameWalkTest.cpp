// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixture.h"

#include "engine/FrameWalk.h"

#include <algorithm>
#include <vector>

using namespace velmora;
using namespace testsupport;

namespace {

// Checks where a walk over the frames of an image goes and why it stops, and that writing all
// headers follows the same path. WalkCases builds the images from small byte helpers and states
// for each the header offsets, the reason for the end, the stop offset and the gaps stepped over.
// The single test loads an image, collects the offsets FrameWalk visits, then sets the private bit
// and writes all headers. Comparing the image before and after that write shows which headers it
// reached, and both lists must match the case.
constexpr int64_t kWalkFrameBytes = 417;

// The private bit is clear in these frames. The test relies on it: setting the bit must alter a
// byte in each header, or the write would leave no trace to compare.
FrameSpec Plain() {
    return WithFlags(0, 1, 0, 0);
}

ByteVector Frames(int count) {
    return StreamBuilder().Frames(Plain(), count).Bytes();
}

// An ID3v2 tag that holds bytes as they are, a picture, say.
ByteVector Id3v2Holding(const ByteVector& content) {
    ByteVector tag{'I', 'D', '3', 3, 0, 0};
    const auto size = static_cast<uint32_t>(content.size());
    // The size is four groups of 7 bits, highest first, and leaves out the 10 bytes of the tag
    // header. A picture of 1668 bytes gives 0, 0, 13, 4, as 13 * 128 + 4 = 1668.
    for (int shift = 21; shift >= 0; shift -= 7) {
        tag.push_back(static_cast<uint8_t>((size >> shift) & 0x7F));
    }
    tag.insert(tag.end(), content.begin(), content.end());
    return tag;
}

// bytes less their last drop bytes.
ByteVector Dropped(ByteVector bytes, size_t drop) {
    // drop must not exceed the size, because the subtraction is unsigned and would wrap.
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// Fits runs of 417-byte frames only, so cases with other frame sizes list their offsets by hand.
// FrameOffsets(835, 2) is 835 and 1252.
std::vector<int64_t> FrameOffsets(int64_t first, int count) {
    std::vector<int64_t> offsets;
    for (int i = 0; i < count; ++i) {
        offsets.push_back(first + i * kWalkFrameBytes);
    }
    return offsets;
}

std::vector<int64_t> Joined(std::vector<int64_t> a, const std::vector<int64_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// After AudioEnd, stopOffset is where the audio ends, before any tag that follows. Otherwise it is
// the start of what the walk could not get past. A cut or bad frame there is still listed in
// frames if its four header bytes are whole. A gap is an offset and a length, and is listed only
// where frames follow it, so a tag or junk after the last frame adds none.
struct WalkCase {
    const char* name;
    ByteVector bytes;
    std::vector<int64_t> frames; // offsets of the frames visited, and written
    WalkEnd end;
    int64_t stopOffset;
    std::vector<StreamGap> gaps;
};

std::vector<WalkCase> WalkCases() {
    FrameSpec reservedRate = Plain();
    reservedRate.rateIndex = 3;
    // No length can be computed from a reserved rate, so the builder is told how many bytes to lay
    // down.
    reservedRate.length = 300;
    FrameSpec free = Plain();
    free.bitrateIndex = 0;
    // Bitrate index 0 carries no size either; 400 is known to the builder but not written in the
    // header, so the walk has to find it from the next header.
    free.length = 400;
    FrameSpec freePadded = free;
    freePadded.padding = true;
    // The padding byte comes on top of the 400 bytes of the stream, so the frame after this one
    // starts at 400 + 401 = 801.
    freePadded.length = 401;
    FrameSpec freeShorter = free;
    freeShorter.length = 300;
    FrameSpec otherRate = Plain();
    otherRate.rateIndex = 1; // 48000 Hz: 384 bytes
    // Junk that holds a header with sync, but no stream after it.
    ByteVector junk(96, 0x55);
    // The fake header sits 10 bytes into the junk. A frame of 417 bytes from there would end
    // beyond the 96 bytes of junk, in the middle of a real frame or past the end, so no second
    // header confirms it.
    const FrameHeader::Bytes fake = MakeHeader(Plain());
    std::copy(fake.begin(), fake.end(), junk.begin() + 10);
    // Four whole frames, enough to pass for a stream if the tag around them were searched.
    const ByteVector picture = Frames(4);
    // In its case this run starts at 835 and is followed by ten zero bytes, not by the end of the
    // audio. It therefore belongs to the gap, which is 1 + 834 + 10 = 845 bytes long, and the walk
    // resumes at 1679.
    ByteVector twoThenJunk = Frames(2);
    twoThenJunk.resize(twoThenJunk.size() + 10, 0);
    // The two cut cases differ in what counts as a visit. Two bytes of a header are none, so "last
    // header cut" lists two frames; a whole header with a short body is one, so "last frame cut"
    // lists three. Both stop at 834 with CutShort.
    return {
        {"exact end",
         StreamBuilder().Frames(Plain(), 4).Id3v1().Bytes(),
         FrameOffsets(0, 4),
         WalkEnd::AudioEnd,
         4 * kWalkFrameBytes,
         {}},
        {"stray byte",
         StreamBuilder().Raw(Frames(2)).Raw({0}).Raw(Frames(2)).Bytes(),
         Joined(FrameOffsets(0, 2), FrameOffsets(2 * kWalkFrameBytes + 1, 2)),
         WalkEnd::AudioEnd,
         4 * kWalkFrameBytes + 1,
         {{2 * kWalkFrameBytes, 1}}},
        {"junk with a sync that starts no stream",
         StreamBuilder().Raw(Frames(3)).Raw(junk).Raw(Frames(3)).Bytes(),
         Joined(FrameOffsets(0, 3), FrameOffsets(3 * kWalkFrameBytes + 96, 3)),
         WalkEnd::AudioEnd,
         6 * kWalkFrameBytes + 96,
         {{3 * kWalkFrameBytes, 96}}},
        // A picture may hold bytes that look like frames: the tag is
        // stepped over whole, never searched.
        {"joined files, tags between, a picture of frames",
         StreamBuilder().Raw(Frames(3)).Id3v1().Raw(Id3v2Holding(picture)).Raw(Frames(3)).Bytes(),
         Joined(FrameOffsets(0, 3),
                FrameOffsets(3 * kWalkFrameBytes + 128 + 10 + 4 * kWalkFrameBytes, 3)),
         WalkEnd::AudioEnd,
         10 * kWalkFrameBytes + 138,
         {{3 * kWalkFrameBytes, 128 + 10 + 4 * kWalkFrameBytes}}},
        {"APE tag between",
         StreamBuilder().Raw(Frames(3)).Ape(picture).Raw(Frames(3)).Bytes(),
         Joined(FrameOffsets(0, 3),
                FrameOffsets(3 * kWalkFrameBytes + 64 + 4 * kWalkFrameBytes, 3)),
         WalkEnd::AudioEnd,
         10 * kWalkFrameBytes + 64,
         {{3 * kWalkFrameBytes, 64 + 4 * kWalkFrameBytes}}},
        {"a tag that runs past the end is not searched",
         Dropped(StreamBuilder().Raw(Frames(2)).Raw(Id3v2Holding(picture)).Bytes(), 100),
         FrameOffsets(0, 2),
         WalkEnd::LostSync,
         2 * kWalkFrameBytes,
         {}},
        {"nothing but tags after the last frame",
         StreamBuilder().Raw(Frames(3)).Raw(Id3v2Holding(picture)).Bytes(),
         FrameOffsets(0, 3),
         WalkEnd::AudioEnd,
         3 * kWalkFrameBytes,
         {}},
        {"junk to the end",
         StreamBuilder().Raw(Frames(3)).Raw(junk).Bytes(),
         FrameOffsets(0, 3),
         WalkEnd::LostSync,
         3 * kWalkFrameBytes,
         {}},
        // Two frames confirm a stream only where they end the audio.
        {"two frames, then junk",
         StreamBuilder().Raw(Frames(2)).Raw({0}).Raw(twoThenJunk).Raw(Frames(2)).Bytes(),
         Joined(FrameOffsets(0, 2), FrameOffsets(4 * kWalkFrameBytes + 11, 2)),
         WalkEnd::AudioEnd,
         6 * kWalkFrameBytes + 11,
         {{2 * kWalkFrameBytes, 2 * kWalkFrameBytes + 11}}},
        {"another sampling rate without a gap",
         StreamBuilder().Frames(Plain(), 2).Frames(otherRate, 3).Bytes(),
         {0, kWalkFrameBytes, 2 * kWalkFrameBytes, 2 * kWalkFrameBytes + 384,
          2 * kWalkFrameBytes + 768},
         WalkEnd::AudioEnd,
         2 * kWalkFrameBytes + 3 * 384,
         {}},
        {"last header cut",
         StreamBuilder().Raw(Frames(2)).Raw({0xFF, 0xFB}).Id3v1().Bytes(),
         FrameOffsets(0, 2),
         WalkEnd::CutShort,
         2 * kWalkFrameBytes,
         {}},
        {"last frame cut",
         Dropped(Frames(3), 200),
         FrameOffsets(0, 3),
         WalkEnd::CutShort,
         2 * kWalkFrameBytes,
         {}},
        {"reserved rate mid-stream",
         StreamBuilder().Frames(Plain(), 2).Frames(reservedRate, 1).Frames(Plain(), 2).Bytes(),
         FrameOffsets(0, 3),
         WalkEnd::BadFrame,
         2 * kWalkFrameBytes,
         {}},
        // Free format: a frame ends where the next one of its stream starts.
        {"free format",
         StreamBuilder().Frames(free, 3).Bytes(),
         {0, 400, 800},
         WalkEnd::AudioEnd,
         1200,
         {}},
        {"free format with a padded frame",
         StreamBuilder().Frames(free).Frames(freePadded).Frames(free).Bytes(),
         {0, 400, 801},
         WalkEnd::AudioEnd,
         1201,
         {}},
        {"free format joined to one of another size",
         StreamBuilder().Frames(free, 3).Frames(freeShorter, 3).Bytes(),
         {0, 400, 800, 1200, 1500, 1800},
         WalkEnd::AudioEnd,
         2100,
         {}},
        {"free format cut short",
         Dropped(StreamBuilder().Frames(free, 3).Bytes(), 100),
         {0, 400, 800},
         WalkEnd::CutShort,
         800,
         {}},
        {"a free-format frame with no next one of its stream",
         StreamBuilder().Frames(free).Frames(Plain(), 2).Bytes(),
         {0},
         WalkEnd::BadFrame,
         0,
         {}},
    };
}

using FrameWalkTest = EngineFixture;

// Every reader and writer takes this walk: it must reach exactly the headers
// the all-frames write writes, step over what is no frame, and end for the
// reason it met.
TEST_F(FrameWalkTest, TheWalkVisitsExactlyTheHeadersTheAllFramesWriteWrites) {
    for (const WalkCase& c : WalkCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(c.bytes));
        ASSERT_TRUE(engine_.ReadHeader());
        std::vector<int64_t> visited;
        FrameWalk frames(engine_.ImageBytes(), engine_.FirstFrameOffset(), engine_.AudioLength());
        // Next returns false for a clean end and for a failure alike; Result tells them apart.
        while (frames.Next()) {
            visited.push_back(frames.Offset());
        }
        const WalkResult& walk = frames.Result();
        const ByteVector before = Image();
        // Header was read from this same image, so writing it whole over the first frame alters
        // nothing but the private bit there too.
        engine_.SetPrivate(1);
        const bool written = engine_.WriteAllHeaders();
        const ByteVector after = Image();
        std::vector<int64_t> changed;
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] != before[i]) {
                // The private bit is in byte 2 of a header, so taking off 2 gives the header's
                // offset. A change to any other byte of a header gives a number that is not in the
                // expected list.
                changed.push_back(static_cast<int64_t>(i) - 2);
            }
        }
        EXPECT_EQ(visited, c.frames);
        // This holds for BadFrame as well: the header of the bad frame is written before the walk
        // gives up on its length.
        EXPECT_EQ(changed, c.frames);
        EXPECT_EQ(walk.end, c.end);
        EXPECT_EQ(walk.stopOffset, c.stopOffset);
        EXPECT_EQ(walk.gaps, c.gaps);
        EXPECT_EQ(walk.frames, static_cast<int64_t>(visited.size()));
        // Lost sync and a cut last frame still count as a successful write; a frame without a
        // usable length does not.
        EXPECT_EQ(written, c.end != WalkEnd::BadFrame);
        if (written) {
            EXPECT_EQ(engine_.Gaps(), c.gaps);
        }
    }
}

} // namespace
