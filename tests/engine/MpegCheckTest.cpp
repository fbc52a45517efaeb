// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ErrorCodes.h"
#include "tests/engine/EngineFixture.h"

using namespace velmora;

namespace {

using testsupport::ByteVector;
using testsupport::FrameSpec;
using testsupport::MakeFrame;
using testsupport::StreamBuilder;

ByteVector Utf16Text() {
    ByteVector bytes{0xFF, 0xFE};
    for (const char c : std::string("Hello, this is a text file and not audio at all.\n")) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

// An ADTS AAC header (layer bits 00) followed by some payload.
ByteVector AdtsStream() {
    ByteVector bytes{0xFF, 0xF1, 0x50, 0x80, 0x2E, 0x7F, 0xFC};
    bytes.resize(2000, 0x21);
    return bytes;
}

// One frame whose header is broken: no stream follows it that a search could find.
ByteVector WithHeaderBytes(uint8_t byte1, uint8_t byte2) {
    ByteVector bytes = StreamBuilder().Frames(FrameSpec{}).Bytes();
    // Byte 1 holds the version and layer bits, byte 2 the bitrate and sampling rate. 0xEB is 1110
    // 1011, so its version bits are 01; 0x9C is 1001 1100, so its sampling rate bits are 11.
    bytes[1] = byte1;
    bytes[2] = byte2;
    return bytes;
}

class MpegCheckTest : public EngineFixture {};

TEST_F(MpegCheckTest, HeaderWritesAreRefusedWhereTheFileIsNotMpegAudio) {
    FrameSpec free;
    // Bitrate index 0 leaves the frame length out of the header, so the spec has to state it.
    free.bitrateIndex = 0;
    free.length = 300;
    struct Case {
        const char* what;
        ByteVector bytes;
        bool writable;
        const char* reason; // what was found, where it is not
    };
    // A lone frame is accepted only where the audio ends with it; an ID3v1 tag counts as that end,
    // other bytes do not.
    const Case cases[] = {
        {"UTF-16 text", Utf16Text(), false,
         "no frame header at byte 192, where the first frame ends"},
        {"ADTS AAC", AdtsStream(), false, "the header at byte 0 has the reserved layer"},
        {"reserved version", WithHeaderBytes(0xEB, 0x90), false,
         "the header at byte 0 has the reserved version"},
        {"reserved layer", WithHeaderBytes(0xF9, 0x90), false,
         "the header at byte 0 has the reserved layer"},
        {"bitrate index 15", WithHeaderBytes(0xFB, 0xF0), false,
         "the header at byte 0 has the forbidden bitrate"},
        {"reserved sampling rate", WithHeaderBytes(0xFB, 0x9C), false,
         "the header at byte 0 has the reserved sampling rate"},
        {"one frame, then other bytes", StreamBuilder().Frames(FrameSpec{}).Text("junk").Bytes(),
         false, "no frame header at byte 417, where the first frame ends"},
        {"one frame up to the audio's end", StreamBuilder().Frames(FrameSpec{}).Bytes(), true, ""},
        {"one frame before an ID3v1 tag", StreamBuilder().Frames(FrameSpec{}).Id3v1().Bytes(), true,
         ""},
        {"free format", StreamBuilder().Frames(free, 2).Bytes(), true, ""},
    };
    for (const Case& c : cases) {
        for (const bool allFrames : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (allFrames ? ", all frames" : ", first frame"));
            // Loading again for each pass keeps the flags set in one pass out of the next.
            ASSERT_TRUE(Load(c.bytes));
            ASSERT_TRUE(engine_.ReadHeader()) << "the first header is still shown";
            ASSERT_TRUE(engine_.SetPrivate(1));
            ASSERT_TRUE(engine_.SetCopyright(1));
            const bool written = allFrames ? engine_.WriteAllHeaders() : engine_.WriteFirstHeader();
            if (c.writable) {
                EXPECT_TRUE(written);
                continue;
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::kNotMpegAudio);
            EXPECT_EQ(engine_.ErrorReason(), c.reason);
            // A refused write must leave the whole image as loaded, with no frame changed before
            // the refusal.
            EXPECT_EQ(Image(), c.bytes);
            EXPECT_TRUE(engine_.PrivateChanged()) << "the markers stay set";
        }
    }
}

} // namespace
