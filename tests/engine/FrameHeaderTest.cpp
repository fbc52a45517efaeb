// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FrameHeader.h"
#include "engine/AudioFile.h"
#include "engine/ErrorCodes.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

using testsupport::FrameSpec;
using testsupport::MakeHeader;

// Pins down how four header bytes turn into a frame length, an error number and single field
// values. In the first two tests a table row builds a FrameSpec, MakeHeader packs it into bytes,
// and AudioFile or the static FrameHeader function works out the length. The last two tests decode
// bytes written by hand, so they do not depend on how MakeHeader packs its bits. Bitrate and
// sampling rate are given as table indices, not as kbit/s or Hz.
FrameSpec Spec(MpegVersion version, int layer, int bitrateIndex, int rateIndex,
               bool padding = false) {
    FrameSpec spec;
    spec.version = version;
    spec.layer = layer;
    spec.bitrateIndex = bitrateIndex;
    spec.rateIndex = rateIndex;
    spec.padding = padding;
    return spec;
}

TEST(FrameHeaderTest, WorkedFrameLengths) {
    struct Case {
        const char* what;
        FrameSpec spec;
        int32_t length;
    };
    const Case cases[] = {
        {"MPEG-1 L3 128k 44100", Spec(MpegVersion::Mpeg1, 3, 9, 0), 417},
        {"MPEG-1 L3 128k 44100 padded", Spec(MpegVersion::Mpeg1, 3, 9, 0, true), 418},
        {"MPEG-1 L1 32k 32000", Spec(MpegVersion::Mpeg1, 1, 1, 2), 48},
        {"MPEG-1 L1 448k 48000 padded", Spec(MpegVersion::Mpeg1, 1, 14, 1, true), 452},
        {"MPEG-2 L2 64k 24000", Spec(MpegVersion::Mpeg2, 2, 8, 1), 384},
        {"MPEG-2 L3 64k 22050", Spec(MpegVersion::Mpeg2, 3, 8, 0), 208},
        {"MPEG-2.5 8k 8000", Spec(MpegVersion::Mpeg25, 3, 1, 2), 72},
        // Extremes of the tables, and MPEG-2 Layer I with its 4-byte slot.
        {"MPEG-1 L2 384k 32000 padded", Spec(MpegVersion::Mpeg1, 2, 14, 2, true), 1729},
        {"MPEG-2 L1 256k 16000 padded", Spec(MpegVersion::Mpeg2, 1, 14, 2, true), 772},
        {"MPEG-2.5 160k 11025 padded", Spec(MpegVersion::Mpeg25, 1, 14, 0, true), 1045},
        {"MPEG-2.5 reserved layer", Spec(MpegVersion::Mpeg25, 0, 1, 2), 72},
    };
    AudioFile engine;
    for (const Case& c : cases) {
        EXPECT_EQ(engine.GetFrameLength(MakeHeader(c.spec)), c.length) << c.what;
        EXPECT_EQ(FrameHeader::FrameLength(MakeHeader(c.spec)), c.length) << c.what;
    }
}

TEST(FrameHeaderTest, InvalidRateOrBitrateGivesZeroAndItsNumber) {
    struct Case {
        const char* what;
        FrameSpec spec;
        int32_t code;
    };
    // Rate index 3 and bitrate indices 0 and 15 give no length, nor does layer 0 in MPEG-1 and
    // MPEG-2. MPEG-2.5 reports the same faults under numbers of its own.
    const Case cases[] = {
        {"MPEG-2.5 reserved rate", Spec(MpegVersion::Mpeg25, 3, 1, 3), ErrorCodes::kMpeg25BadRate},
        {"MPEG-2.5 free format", Spec(MpegVersion::Mpeg25, 3, 0, 0), ErrorCodes::kMpeg25BadBitrate},
        {"MPEG-2.5 index 15", Spec(MpegVersion::Mpeg25, 3, 15, 0), ErrorCodes::kMpeg25BadBitrate},
        {"MPEG-1 reserved rate", Spec(MpegVersion::Mpeg1, 3, 9, 3), ErrorCodes::kBadRate},
        {"MPEG-2 reserved rate", Spec(MpegVersion::Mpeg2, 2, 9, 3), ErrorCodes::kBadRate},
        {"MPEG-1 free format", Spec(MpegVersion::Mpeg1, 3, 0, 0), ErrorCodes::kBadBitrate},
        {"MPEG-2 index 15", Spec(MpegVersion::Mpeg2, 1, 15, 0), ErrorCodes::kBadBitrate},
        {"MPEG-1 reserved layer", Spec(MpegVersion::Mpeg1, 0, 9, 0), ErrorCodes::kBadBitrate},
        {"MPEG-2 reserved layer", Spec(MpegVersion::Mpeg2, 0, 9, 0), ErrorCodes::kBadBitrate},
        // The rate is checked before the bitrate.
        {"both invalid", Spec(MpegVersion::Mpeg1, 3, 0, 3), ErrorCodes::kBadRate},
    };
    for (const Case& c : cases) {
        // A fresh engine for each row: an error number outlives later calls that succeed, so a
        // shared engine could pass a row on the number left by the row before.
        AudioFile engine;
        EXPECT_EQ(engine.GetFrameLength(MakeHeader(c.spec)), 0) << c.what;
        EXPECT_EQ(engine.ErrorCode(), c.code) << c.what;
    }
}

TEST(FrameHeaderTest, DecodesEveryField) {
    // MPEG-2 Layer II, CRC, 160 kbit/s, 16000 Hz, padded, private, joint
    // stereo, copyright, copy, emphasis CCITT.
    const FrameHeader::Bytes h{0xFF, 0xF4, 0xEB, 0x4B};
    EXPECT_TRUE(FrameHeader::HasSync(h));
    // 0xF4 ends in 0100: bit 4 set with bit 3 clear is MPEG-2, bits 2-1 of 10 are Layer II, and a
    // clear bit 0 means that a CRC is present.
    EXPECT_EQ(FrameHeader::Version(h), MpegVersion::Mpeg2);
    EXPECT_EQ(FrameHeader::Layer(h), 2);
    // 0xEB is 1110 10 1 1: bitrate index 14, rate index 2, padding, private.
    EXPECT_EQ(FrameHeader::BitrateKbps(h), 160);
    EXPECT_EQ(FrameHeader::SampleRate(h), 16000);
    EXPECT_TRUE(FrameHeader::Padding(h));
    EXPECT_TRUE(FrameHeader::Protected(h));
    EXPECT_EQ(FrameHeader::Private(h), 1);
    EXPECT_EQ(FrameHeader::ChannelMode(h), 1);
    EXPECT_EQ(FrameHeader::Copyright(h), 1);
    EXPECT_EQ(FrameHeader::Original(h), 0);
    EXPECT_EQ(FrameHeader::Emphasis(h), 3);

    const FrameHeader::Bytes plain{0xFF, 0xFB, 0x90, 0x04};
    EXPECT_EQ(FrameHeader::Version(plain), MpegVersion::Mpeg1);
    EXPECT_EQ(FrameHeader::Layer(plain), 3);
    EXPECT_FALSE(FrameHeader::Protected(plain));
    EXPECT_EQ(FrameHeader::Original(plain), 1);
    // Layer bits 00 are the reserved value and read as 0, which the length tests use as a layer
    // too.
    EXPECT_EQ(FrameHeader::Layer(FrameHeader::Bytes{0xFF, 0xF9, 0x90, 0x00}), 0);
}

TEST(FrameHeaderTest, SyncNeedsFFAndHighNibbleFOrE) {
    EXPECT_TRUE(FrameHeader::HasSync({0xFF, 0xFB, 0, 0}));
    EXPECT_TRUE(FrameHeader::HasSync({0xFF, 0xE3, 0, 0}));
    EXPECT_EQ(FrameHeader::Version({0xFF, 0xE3, 0, 0}), MpegVersion::Mpeg25);
    // Each near miss has one sync bit cleared: bit 5 in 0xD3, bit 0 of the first byte in 0xFE, bit
    // 7 in 0x7B.
    EXPECT_FALSE(FrameHeader::HasSync({0xFF, 0xD3, 0, 0}));
    EXPECT_FALSE(FrameHeader::HasSync({0xFE, 0xFB, 0, 0}));
    EXPECT_FALSE(FrameHeader::HasSync({0xFF, 0x7B, 0, 0}));
}

} // namespace
