// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FrameCrc.h"
#include "tests/engine/EngineFixture.h"

#include <string>
#include <vector>

using namespace velmora;

namespace {

using testsupport::ByteVector;
using testsupport::FrameSpec;
using testsupport::MakeHeader;

// CRC-16 bit by bit, polynomial 0x8005, initial value 0xFFFF, over header
// bytes 2 and 3 and then coveredBits - 16 bits from byte 6 on.
uint16_t ReferenceCrc(const ByteVector& frame, int coveredBits) {
    uint16_t crc = 0xFFFF;
    auto feed = [&crc](int bit) {
        const bool feedback = ((crc >> 15) & 1) != bit;
        crc = static_cast<uint16_t>(crc << 1);
        if (feedback) {
            crc ^= 0x8005;
        }
    };
    for (int i = 0; i < 16; ++i) {
        feed((frame[2 + i / 8] >> (7 - i % 8)) & 1);
    }
    for (int i = 0; i < coveredBits - 16; ++i) {
        feed((frame[6 + i / 8] >> (7 - i % 8)) & 1);
    }
    return crc;
}

uint16_t StoredCrc(const ByteVector& frame) {
    return static_cast<uint16_t>((frame[4] << 8) | frame[5]);
}

void PutCrc(ByteVector& frame, uint16_t crc) {
    frame[4] = static_cast<uint8_t>(crc >> 8);
    frame[5] = static_cast<uint8_t>(crc & 0xFF);
}

// A protected frame of the header's length whose data after the CRC field is
// fill (or varied bytes when fill is negative), mode extension as given.
ByteVector ProtectedFrame(FrameSpec spec, int modeExtension, int fill, int32_t length = 0) {
    spec.crc = true;
    const FrameHeader::Bytes header = MakeHeader(spec);
    ByteVector frame(length > 0 ? length : FrameHeader::FrameLength(header), 0);
    std::copy(header.begin(), header.end(), frame.begin());
    frame[3] |= static_cast<uint8_t>(modeExtension << 4);
    for (size_t i = 6; i < frame.size(); ++i) {
        frame[i] = static_cast<uint8_t>(fill >= 0 ? fill : (i * 37 + 11) % 251);
    }
    return frame;
}

FrameSpec Spec(MpegVersion version, int layer, int bitrateIndex, int rateIndex, int mode) {
    FrameSpec spec;
    spec.version = version;
    spec.layer = layer;
    spec.bitrateIndex = bitrateIndex;
    spec.rateIndex = rateIndex;
    spec.channelMode = mode;
    return spec;
}

constexpr int kStereo = 0;
constexpr int kJoint = 1;
constexpr int kMono = 3;

struct LayoutCase {
    const char* what;
    FrameSpec spec;
    int modeExtension;
    int fill;
    int coveredBits; // counted by hand from the side information or allocation tables
};

const LayoutCase kLayouts[] = {
    {"MPEG-1 Layer III stereo", Spec(MpegVersion::Mpeg1, 3, 9, 0, kStereo), 0, -1, 16 + 256},
    {"MPEG-1 Layer III mono", Spec(MpegVersion::Mpeg1, 3, 9, 0, kMono), 0, -1, 16 + 136},
    {"MPEG-2 Layer III joint stereo", Spec(MpegVersion::Mpeg2, 3, 8, 0, kJoint), 2, -1, 16 + 136},
    {"MPEG-2 Layer III mono", Spec(MpegVersion::Mpeg2, 3, 8, 0, kMono), 0, -1, 16 + 72},
    {"MPEG-2.5 Layer III mono", Spec(MpegVersion::Mpeg25, 3, 1, 2, kMono), 0, -1, 16 + 72},
    {"MPEG-1 Layer I stereo", Spec(MpegVersion::Mpeg1, 1, 4, 0, kStereo), 0, -1, 16 + 256},
    // bound 8: 8 subbands of two 4-bit fields, 24 of one
    {"MPEG-1 Layer I joint stereo", Spec(MpegVersion::Mpeg1, 1, 4, 0, kJoint), 1, -1, 16 + 160},
    {"MPEG-1 Layer I mono", Spec(MpegVersion::Mpeg1, 1, 4, 0, kMono), 0, -1, 16 + 128},
    // 192 kbit/s at 44.1 kHz, 96 a channel: 30 subbands of 4 (11), 3 (12) and 2 (7) bits
    {"MPEG-1 Layer II stereo, all allocated", Spec(MpegVersion::Mpeg1, 2, 10, 0, kStereo), 0, 0xFF,
     16 + 188 + 120},
    {"MPEG-1 Layer II stereo, none allocated", Spec(MpegVersion::Mpeg1, 2, 10, 0, kStereo), 0, 0x00,
     16 + 188},
    // bound 4: 4 subbands of two fields, 26 shared; each channel keeps its selection
    {"MPEG-1 Layer II joint stereo", Spec(MpegVersion::Mpeg1, 2, 10, 0, kJoint), 0, 0xFF,
     16 + 110 + 120},
    {"MPEG-1 Layer II mono 96 kbit/s", Spec(MpegVersion::Mpeg1, 2, 6, 0, kMono), 0, 0xFF,
     16 + 94 + 60},
    // 128 kbit/s at 48 kHz, 64 a channel: 27 subbands of 4 (11), 3 (12) and 2 (4) bits
    {"MPEG-1 Layer II 48 kHz middle rate", Spec(MpegVersion::Mpeg1, 2, 8, 1, kStereo), 0, 0xFF,
     16 + 176 + 108},
    // 64 kbit/s at 48 kHz, 32 a channel: 8 subbands of 4 (2) and 3 (6) bits
    {"MPEG-1 Layer II 48 kHz low rate", Spec(MpegVersion::Mpeg1, 2, 4, 1, kStereo), 0, 0xFF,
     16 + 52 + 32},
    // 64 kbit/s at 32 kHz: 12 subbands of 4 (2) and 3 (10) bits
    {"MPEG-1 Layer II 32 kHz low rate", Spec(MpegVersion::Mpeg1, 2, 4, 2, kStereo), 0, 0xFF,
     16 + 76 + 48},
    // low sampling rates: 30 subbands of 4 (4), 3 (7) and 2 (19) bits
    {"MPEG-2 Layer II stereo", Spec(MpegVersion::Mpeg2, 2, 8, 1, kStereo), 0, 0xFF, 16 + 150 + 120},
    // bound 16: 16 subbands of two fields (47 bits a channel), 14 shared of 2 bits
    {"MPEG-2 Layer II joint stereo", Spec(MpegVersion::Mpeg2, 2, 8, 1, kJoint), 3, 0xFF,
     16 + 122 + 120},
};

struct FlagChange {
    const char* what;
    int byte;
    uint8_t bits; // XORed into the header byte
};

const FlagChange kFlagChanges[] = {
    {"private", 2, 0x01},    {"copyright", 3, 0x08},  {"original", 3, 0x04},
    {"emphasis 1", 3, 0x01}, {"emphasis 3", 3, 0x03}, {"emphasis 2", 3, 0x02},
};

TEST(FrameCrcTest, CoveredBitsFollowLayerVersionAndChannelMode) {
    for (const LayoutCase& c : kLayouts) {
        const ByteVector frame = ProtectedFrame(c.spec, c.modeExtension, c.fill);
        EXPECT_EQ(FrameCrc::CoveredBits(frame), c.coveredBits) << c.what;
        EXPECT_EQ(FrameCrc::Compute(frame, c.coveredBits), ReferenceCrc(frame, c.coveredBits))
            << c.what;
    }
}

TEST(FrameCrcTest, ValidCrcStaysValidAndWrongCrcStaysAsWrong) {
    for (const LayoutCase& c : kLayouts) {
        for (const FlagChange& change : kFlagChanges) {
            for (uint16_t error : {uint16_t{0}, uint16_t{0x0001}}) {
                ByteVector frame = ProtectedFrame(c.spec, c.modeExtension, c.fill);
                PutCrc(frame, ReferenceCrc(frame, c.coveredBits) ^ error);
                const FrameHeader::Bytes old{frame[0], frame[1], frame[2], frame[3]};
                frame[change.byte] ^= change.bits;
                const auto crc = FrameCrc::FollowHeaderChange(frame, old);
                ASSERT_TRUE(crc.has_value()) << c.what << ", " << change.what;
                EXPECT_EQ(*crc ^ error, ReferenceCrc(frame, c.coveredBits))
                    << c.what << ", " << change.what << ", error " << error;
            }
        }
    }
}

// A CRC that is right but for flag bits is what a rewrite cut short between
// a header and its CRC leaves: it ends valid, whether or not the header
// changes again.
TEST(FrameCrcTest, CrcRightButForFlagBitsEndsValid) {
    // The frame's CRC field once the returned value, if any, is written.
    const auto followed = [](ByteVector frame, const FrameHeader::Bytes& old) {
        if (const auto crc = FrameCrc::FollowHeaderChange(frame, old)) {
            PutCrc(frame, *crc);
        }
        return static_cast<uint16_t>((frame[4] << 8) | frame[5]);
    };
    for (const LayoutCase& c : kLayouts) {
        for (const FlagChange& torn : kFlagChanges) {
            SCOPED_TRACE(std::string(c.what) + ", " + torn.what);
            ByteVector frame = ProtectedFrame(c.spec, c.modeExtension, c.fill);
            PutCrc(frame, ReferenceCrc(frame, c.coveredBits));
            frame[torn.byte] ^= torn.bits; // the header written, its CRC not
            const FrameHeader::Bytes now{frame[0], frame[1], frame[2], frame[3]};
            EXPECT_EQ(followed(frame, now), ReferenceCrc(frame, c.coveredBits));
            for (const FlagChange& again : kFlagChanges) {
                ByteVector changed = frame;
                changed[again.byte] ^= again.bits;
                EXPECT_EQ(followed(changed, now), ReferenceCrc(changed, c.coveredBits))
                    << "changed again: " << again.what;
            }
        }
    }
}

TEST(FrameCrcTest, LeavesCrcAloneWhenItCannotFollow) {
    const FrameSpec layer3 = Spec(MpegVersion::Mpeg1, 3, 9, 0, kStereo);
    const FrameSpec layer2 = Spec(MpegVersion::Mpeg1, 2, 10, 0, kStereo);
    struct Case {
        const char* what;
        ByteVector frame;
        int byte;
        uint8_t bits;
    };
    FrameSpec unprotected = layer3;
    ByteVector plain = testsupport::MakeFrame(unprotected);
    FrameSpec freeLayer2 = layer2;
    freeLayer2.bitrateIndex = 0;
    FrameSpec reservedRate = layer3;
    reservedRate.rateIndex = 3;
    FrameSpec reservedLayer = layer3;
    reservedLayer.layer = 0;
    const Case cases[] = {
        {"unprotected frame", plain, 3, 0x08},
        {"no flag changed", ProtectedFrame(layer3, 0, -1), 3, 0x00},
        {"bitrate changed too", ProtectedFrame(layer3, 0, -1), 2, 0x11},
        {"channel mode changed too", ProtectedFrame(layer3, 0, -1), 3, 0xC8},
        {"side information cut short", ProtectedFrame(layer3, 0, -1, 6 + 31), 3, 0x08},
        {"bit allocation cut short", ProtectedFrame(layer2, 0, 0xFF, 6 + 20), 3, 0x08},
        {"scale-factor selection cut short", ProtectedFrame(layer2, 0, 0xFF, 6 + 26), 3, 0x08},
        {"Layer II free format, table unknown", ProtectedFrame(freeLayer2, 0, 0xFF, 400), 3, 0x08},
        {"reserved sampling rate", ProtectedFrame(reservedRate, 0, -1, 400), 3, 0x08},
        {"reserved layer", ProtectedFrame(reservedLayer, 0, -1, 400), 3, 0x08},
        {"header alone", ProtectedFrame(layer3, 0, -1, 4), 3, 0x08},
    };
    for (Case c : cases) {
        const FrameHeader::Bytes old{c.frame[0], c.frame[1], c.frame[2], c.frame[3]};
        c.frame[c.byte] ^= c.bits;
        EXPECT_FALSE(FrameCrc::FollowHeaderChange(c.frame, old).has_value()) << c.what;
    }
    // Exactly the bytes it covers are enough.
    ByteVector exact = ProtectedFrame(layer3, 0, -1, 6 + 32);
    const FrameHeader::Bytes old{exact[0], exact[1], exact[2], exact[3]};
    exact[3] ^= 0x08;
    EXPECT_TRUE(FrameCrc::FollowHeaderChange(exact, old).has_value());
    // Free format says nothing about the Layer III side information.
    FrameSpec freeLayer3 = layer3;
    freeLayer3.bitrateIndex = 0;
    EXPECT_EQ(FrameCrc::CoveredBits(ProtectedFrame(freeLayer3, 0, -1, 400)), 16 + 256);
}

// Through the engine: a stream of protected frames, one of them with a wrong
// CRC, and a last frame cut short by an ID3v1 tag.
class FrameCrcEngineTest : public EngineFixture {
  protected:
    static constexpr int kCovered = 16 + 256;
    static constexpr uint16_t kError = 0x0F0F;
    static constexpr size_t kFrames = 4;
    static constexpr size_t kLength = 417;
    static constexpr size_t kCutAt = kFrames * kLength;
    static constexpr size_t kCutLength = 6 + 20;

    ByteVector Stream() const {
        ByteVector stream;
        for (size_t i = 0; i < kFrames; ++i) {
            ByteVector frame = ProtectedFrame(Spec(MpegVersion::Mpeg1, 3, 9, 0, kJoint), 2, -1);
            PutCrc(frame, ReferenceCrc(frame, kCovered) ^ (i == 2 ? kError : 0));
            stream.insert(stream.end(), frame.begin(), frame.end());
        }
        ByteVector cut = ProtectedFrame(Spec(MpegVersion::Mpeg1, 3, 9, 0, kJoint), 2, -1);
        PutCrc(cut, ReferenceCrc(cut, kCovered));
        stream.insert(stream.end(), cut.begin(), cut.begin() + kCutLength);
        testsupport::StreamBuilder tail;
        tail.Id3v1();
        stream.insert(stream.end(), tail.Bytes().begin(), tail.Bytes().end());
        return stream;
    }

    static ByteVector FrameAt(const ByteVector& image, size_t i) {
        return {image.begin() + i * kLength, image.begin() + (i + 1) * kLength};
    }
};

TEST_F(FrameCrcEngineTest, AllFramesWriteKeepsEachCrcAsValidOrAsWrongAsItWas) {
    const ByteVector before = Stream();
    ASSERT_TRUE(Load(before));
    ASSERT_TRUE(engine_.ReadHeader());
    ASSERT_TRUE(engine_.SetCopyright(1));
    ASSERT_TRUE(engine_.SetEmphasis(3));
    ASSERT_TRUE(engine_.WriteAllHeaders());
    const ByteVector after = Image();
    for (size_t i = 0; i < kFrames; ++i) {
        const ByteVector frame = FrameAt(after, i);
        EXPECT_EQ(frame[3] & 0x0B, 0x0B) << "frame " << i;
        EXPECT_EQ(StoredCrc(frame) ^ (i == 2 ? kError : 0), ReferenceCrc(frame, kCovered))
            << "frame " << i;
    }
    // The cut frame's header is written, but its CRC covers bytes past the
    // audio: it stays, and so does every byte of the tag.
    EXPECT_EQ(after[kCutAt + 3] & 0x0B, 0x0B);
    EXPECT_EQ(after[kCutAt + 4], before[kCutAt + 4]);
    EXPECT_EQ(after[kCutAt + 5], before[kCutAt + 5]);
    for (size_t i = 0; i < before.size(); ++i) {
        const size_t inFrame = i < kCutAt ? i % kLength : i - kCutAt;
        if (i < kCutAt + kCutLength && inFrame >= 2 && inFrame <= 5) {
            continue;
        }
        ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
}

TEST_F(FrameCrcEngineTest, FirstFrameWriteKeepsOnlyTheFirstCrc) {
    const ByteVector before = Stream();
    ASSERT_TRUE(Load(before));
    ASSERT_TRUE(engine_.ReadHeader());
    ASSERT_TRUE(engine_.SetPrivate(1));
    ASSERT_TRUE(engine_.SetOriginal(1));
    ASSERT_TRUE(engine_.WriteFirstHeader());
    const ByteVector after = Image();
    const ByteVector first = FrameAt(after, 0);
    EXPECT_EQ(StoredCrc(first), ReferenceCrc(first, kCovered));
    EXPECT_NE(StoredCrc(first), StoredCrc(FrameAt(before, 0)));
    EXPECT_TRUE(std::equal(after.begin() + kLength, after.end(), before.begin() + kLength));
}

} // namespace
