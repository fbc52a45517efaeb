// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineFixture.h"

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

} // namespace
