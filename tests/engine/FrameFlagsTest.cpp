// SPDX-License-Identifier: GPL-3.0-or-later
// Writing back the per-frame flags a rewrite found, as undo does.
#include "engine/ErrorCodes.h"
#include "engine/FrameWalk.h"
#include "tests/engine/EngineFixture.h"

#include <vector>

using namespace velmora;

namespace {

using testsupport::ByteVector;
using testsupport::FrameSpec;
using testsupport::StreamBuilder;
using testsupport::WithFlags;

constexpr int32_t kFrame = 417;
const AskedFlags kAsked{0x17, 0x17}; // private 1, original 1, emphasis 3

class FrameFlagsTest : public EngineFixture {
  protected:
    // Sets private, original and emphasis in the first or every frame of bytes, in the
    // image only: the flags each frame held, and the bytes written.
    std::vector<FlagRun> Rewrite(const ByteVector& bytes, bool allFrames, ByteVector& written) {
        EXPECT_TRUE(Load(bytes));
        EXPECT_TRUE(engine_.ReadHeader());
        FlagRunList runs;
        FrameWalk walk(engine_.ImageBytes(), engine_.FirstFrameOffset(), engine_.AudioLength());
        while (walk.Next() && (allFrames || walk.Index() == 0)) {
            runs.Add(FlagBits::Pack(walk.Header()));
        }
        engine_.SetPrivate(1);
        engine_.SetOriginal(1);
        engine_.SetEmphasis(3);
        EXPECT_TRUE(allFrames ? engine_.WriteAllHeaders() : engine_.WriteFirstHeader());
        written = Image();
        return runs.Runs();
    }

    bool WriteBack(const ByteVector& bytes, const std::vector<FlagRun>& runs, bool wholeStream) {
        EXPECT_TRUE(Load(bytes));
        EXPECT_TRUE(engine_.ReadHeader());
        return engine_.WriteFrameFlags(runs, kAsked, wholeStream);
    }
};

TEST_F(FrameFlagsTest, TheOldFlagsOfEveryFrameComeBackWithTheirChecksums) {
    FrameSpec protectedFrame = WithFlags(0, 1, 0, 0);
    protectedFrame.crc = true;
    FrameSpec copy = protectedFrame;
    copy.original = 0;
    const ByteVector original =
        StreamBuilder().Id3v2(100).Frames(protectedFrame, 3).Frames(copy, 2).Id3v1().Bytes();
    ByteVector written;
    const std::vector<FlagRun> runs = Rewrite(original, true, written);
    ASSERT_EQ(runs, (std::vector<FlagRun>{{3, 0x04}, {2, 0x00}}));

    ASSERT_TRUE(WriteBack(written, runs, true));
    EXPECT_EQ(Image(), original);
    EXPECT_EQ(engine_.HeadersChanged(), 5);

    // A file that holds its old flags already gets nothing to write.
    ASSERT_TRUE(WriteBack(original, runs, true));
    EXPECT_FALSE(engine_.ImageChanged());
    EXPECT_EQ(engine_.HeadersChanged(), 0);
}

TEST_F(FrameFlagsTest, AFirstFrameRewriteComesBackAndTheOtherFramesStayAsTheyAre) {
    const ByteVector original = StreamBuilder().Frames(WithFlags(1, 0, 1, 0), 4).Bytes();
    ByteVector written;
    const std::vector<FlagRun> runs = Rewrite(original, false, written);
    ASSERT_EQ(runs, (std::vector<FlagRun>{{1, 0x18}}));
    // The later frames took the new flags from elsewhere: they are not this rewrite's.
    ByteVector later = written;
    for (int32_t at = kFrame; at < static_cast<int32_t>(later.size()); at += kFrame) {
        later[at + 3] |= 0x07;
    }

    ASSERT_TRUE(WriteBack(later, runs, false));
    ByteVector expected = later;
    std::copy(original.begin(), original.begin() + 4, expected.begin());
    EXPECT_EQ(Image(), expected);
    EXPECT_EQ(engine_.HeadersChanged(), 1);
}

// The bytes decide whether the file is still as the rewrite left it: a frame
// holding anything else, or other frames than recorded, mean another program
// changed it, and nothing is written.
TEST_F(FrameFlagsTest, FramesThatHoldOtherFlagsOrOtherFramesAreRefused) {
    const ByteVector original = StreamBuilder().Frames(WithFlags(0, 0, 0, 0), 4).Id3v1().Bytes();
    ByteVector written;
    const std::vector<FlagRun> runs = Rewrite(original, true, written);

    ByteVector copyright = written;
    copyright[2 * kFrame + 3] |= 0x08; // a flag the rewrite did not ask for
    ByteVector otherEmphasis = written;
    otherEmphasis[kFrame + 3] ^= 0x01; // emphasis 2: neither the old 0 nor the new 3
    ByteVector shorter = StreamBuilder()
                             .Raw(ByteVector(written.begin(), written.end() - 128 - kFrame))
                             .Id3v1()
                             .Bytes();
    ByteVector longer = StreamBuilder()
                            .Raw(ByteVector(written.begin(), written.end() - 128))
                            .Frames(WithFlags(0, 1, 0, 3))
                            .Id3v1()
                            .Bytes();
    ByteVector torn = written;
    torn[kFrame + 3] = original[kFrame + 3]; // a header written up to its private bit
    struct Case {
        const char* what;
        ByteVector bytes;
        int32_t error; // 0: written back
    };
    const Case cases[] = {
        {"as the rewrite left it", written, 0},
        {"a header the rewrite wrote in part", torn, 0},
        {"another flag changed", copyright, ErrorCodes::kFramesDiffer},
        {"a flag changed to another value", otherEmphasis, ErrorCodes::kFramesDiffer},
        {"a frame fewer", shorter, ErrorCodes::kFramesDiffer},
        {"a frame more", longer, ErrorCodes::kFramesDiffer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WriteBack(c.bytes, runs, true), c.error == 0);
        if (c.error == 0) {
            EXPECT_EQ(Image(), original);
        } else {
            EXPECT_EQ(engine_.ErrorCode(), c.error);
        }
    }
    // A first-frame rewrite says nothing of the frames after the first.
    EXPECT_TRUE(WriteBack(longer, {{1, 0x00}}, false));
}

TEST_F(FrameFlagsTest, WhatIsNotMpegAudioIsRefusedLikeARewrite) {
    ByteVector text{0xFF, 0xFE};
    for (const char c : std::string("A UTF-16 text, never to be written as audio.\n")) {
        text.push_back(static_cast<uint8_t>(c));
        text.push_back(0);
    }
    EXPECT_FALSE(WriteBack(text, {{1, 0x00}}, false));
    EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::kNotMpegAudio);
    EXPECT_FALSE(engine_.ImageChanged());
}

} // namespace
