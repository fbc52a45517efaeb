// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixture.h"

#include "engine/FlagRestore.h"
#include "engine/FrameWalk.h"

#include <vector>

using namespace velmora;
using namespace testsupport;

namespace {

FrameSpec Plain() {
    return WithFlags(0, 1, 0, 0);
}

struct WalkCase {
    const char* name;
    ByteVector bytes;
    WalkEnd end;
};

std::vector<WalkCase> WalkCases() {
    ByteVector gap = StreamBuilder().Frames(Plain(), 2).Bytes();
    gap.push_back(0);
    const ByteVector tail = StreamBuilder().Frames(Plain(), 2).Bytes();
    gap.insert(gap.end(), tail.begin(), tail.end());
    ByteVector cut = StreamBuilder().Frames(Plain(), 3).Bytes();
    cut.resize(cut.size() - 415); // the last frame keeps 2 bytes
    FrameSpec reservedRate = Plain();
    reservedRate.rateIndex = 3;
    reservedRate.length = 300;
    FrameSpec free = Plain();
    free.bitrateIndex = 0;
    free.length = 400;
    return {
        {"exact end", StreamBuilder().Frames(Plain(), 4).Id3v1().Bytes(), WalkEnd::AudioEnd},
        {"stray byte", gap, WalkEnd::LostSync},
        {"cut short", StreamBuilder().Raw(cut).Id3v1().Bytes(), WalkEnd::CutShort},
        {"reserved rate mid-stream",
         StreamBuilder().Frames(Plain(), 2).Frames(reservedRate, 1).Frames(Plain(), 2).Bytes(),
         WalkEnd::BadFrame},
        {"free format", StreamBuilder().Frames(free, 3).Bytes(), WalkEnd::BadFrame},
    };
}

using FrameWalkTest = EngineFixture;

// Every reader and writer takes this walk: it must reach exactly the headers
// the all-frames write writes, and end for the reason it met.
TEST_F(FrameWalkTest, TheWalkVisitsExactlyTheHeadersTheAllFramesWriteWrites) {
    for (const WalkCase& c : WalkCases()) {
        ASSERT_TRUE(Load(c.bytes)) << c.name;
        ASSERT_TRUE(engine_.ReadHeader()) << c.name;
        std::vector<int64_t> visited;
        FrameWalk frames(engine_.ImageBytes(), engine_.FirstFrameOffset(), engine_.AudioLength());
        while (frames.Next()) {
            visited.push_back(frames.Offset());
        }
        const WalkResult walk = frames.Result();
        const ByteVector before = Image();
        engine_.SetPrivate(1);
        const bool written = engine_.WriteAllHeaders();
        const ByteVector after = Image();
        std::vector<int64_t> changed;
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] != before[i]) {
                changed.push_back(static_cast<int64_t>(i) - 2);
            }
        }
        EXPECT_EQ(walk.end, c.end) << c.name;
        EXPECT_EQ(written, c.end != WalkEnd::BadFrame) << c.name;
        EXPECT_EQ(visited, changed) << c.name;
        EXPECT_EQ(walk.frames, static_cast<int64_t>(visited.size())) << c.name;
    }
}

TEST_F(FrameWalkTest, RestoringTheOldFlagsGivesBackTheBytesOfProtectedFrames) {
    FrameSpec protectedFrame = Plain();
    protectedFrame.crc = true;
    FrameSpec other = protectedFrame;
    other.original = 0;
    const ByteVector original =
        StreamBuilder().Frames(protectedFrame, 3).Frames(other, 2).Id3v1().Bytes();
    ASSERT_TRUE(Load(original));
    ASSERT_TRUE(engine_.ReadHeader());
    FlagRunList runs;
    for (FrameWalk walk(engine_.ImageBytes(), engine_.FirstFrameOffset(), engine_.AudioLength());
         walk.Next();) {
        runs.Add(FlagBits::Pack(walk.Header()));
    }
    engine_.SetOriginal(1);
    engine_.SetEmphasis(3);
    ASSERT_TRUE(engine_.WriteAllHeaders());
    ByteVector image = Image();
    ASSERT_NE(image, original);
    const AskedFlags asked{0x07, 0x07};

    const RestoreResult restored =
        RestoreFlags(image, engine_.FirstFrameOffset(), engine_.AudioLength(), runs.Runs(), asked);

    EXPECT_EQ(restored.outcome, RestoreOutcome::Restored);
    EXPECT_EQ(restored.framesChanged, 5);
    EXPECT_EQ(image, original);
    ASSERT_EQ(runs.Runs().size(), 2u);
    EXPECT_EQ(runs.Runs()[0], (FlagRun{3, 0x04}));

    // A frame that holds neither its old nor its new flags means another writer.
    ByteVector foreign = original;
    foreign[3] |= 0x08; // copyright, which the rewrite did not ask for
    const RestoreResult refused = RestoreFlags(foreign, engine_.FirstFrameOffset(),
                                               engine_.AudioLength(), runs.Runs(), asked);
    EXPECT_EQ(refused.outcome, RestoreOutcome::Mismatch);
    EXPECT_TRUE(refused.changed.empty());
}

} // namespace
