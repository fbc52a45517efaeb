// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ErrorCodes.h"
#include "tests/engine/EngineFixture.h"

#include <limits>
#include <vector>

using namespace velmora;

namespace {

using testsupport::ByteVector;
using testsupport::FrameSpec;
using testsupport::MakeHeader;
using testsupport::Rmp3File;
using testsupport::StreamBuilder;
using testsupport::WaveFile;
using testsupport::WaveLayout;
using testsupport::WithFlags;

// Covers the way from reading a header, through changing its flags, to writing it back into the
// image. AudioFile keeps one Header and a change marker for each of four flag fields; both survive
// loading another file, while a successful ReadHeader replaces Header and clears the markers.
// Setters alter Header and set a marker but leave the image alone. WriteFirstHeader puts Header
// over the first frame, and WriteAllHeaders goes on to later frames, where it changes the marked
// fields alone. The tests compare the whole image with an expected copy, so a stray write anywhere
// shows up.
constexpr int32_t kFrameBytes = 417;
constexpr uint8_t kCopyrightBit = 0x08; // byte 3, bit 3

// The bytes with the copyright bit set in the header at each offset.
ByteVector WithCopyright(ByteVector bytes, const std::vector<size_t>& headers) {
    // Each offset needs four bytes of header behind it in the buffer, as nothing checks the index.
    // The OR leaves the other bits of byte 3 as they were.
    for (size_t at : headers) {
        bytes[at + 3] |= kCopyrightBit;
    }
    return bytes;
}

// Offsets(74, 417, 3) is 74, 491 and 908. It fits frames of equal size without gaps; other layouts
// are listed by hand.
std::vector<size_t> Offsets(size_t first, size_t step, int count) {
    std::vector<size_t> offsets;
    for (int i = 0; i < count; ++i) {
        offsets.push_back(first + step * static_cast<size_t>(i));
    }
    return offsets;
}

class HeaderWriteTest : public EngineFixture {};

TEST_F(HeaderWriteTest, ReadHeaderTakesTheFirstHeaderAndClearsMarkers) {
    // The flags differ from those of the second frame, so taking the wrong header would show.
    const FrameSpec first = WithFlags(1, 1, 0, 1);
    ASSERT_TRUE(Load(StreamBuilder().Id3v2(20).Frames(first).Frames(FrameSpec{}).Bytes()));
    // Leaves both a changed bit and a marker behind, so that the next read has something to
    // replace and to clear.
    ASSERT_TRUE(engine_.SetCopyright(1));
    ASSERT_TRUE(engine_.ReadHeader());
    EXPECT_EQ(engine_.Header(), MakeHeader(first));
    EXPECT_FALSE(engine_.CopyrightChanged());

    // A failing ReadHeader leaves Header and the markers as they were.
    ASSERT_TRUE(engine_.SetEmphasis(3));
    const FrameHeader::Bytes held = engine_.Header();
    ASSERT_TRUE(
        Load(WaveFile(StreamBuilder().Frames(FrameSpec{}).Bytes(), WaveLayout().Format(2))));
    // The image loads, and the failure comes only when the header is looked for, so Load
    // succeeding does not mean that there is audio to read.
    EXPECT_FALSE(engine_.ReadHeader());
    EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::kWaveUnknownFormat);
    EXPECT_EQ(engine_.Header(), held);
    EXPECT_TRUE(engine_.EmphasisChanged());
}

TEST_F(HeaderWriteTest, SettersCheckTheRangeAndReplaceOnlyTheirBits) {
    // One row drives a setter and its marker through member pointers. The field is the bits of
    // mask in the given byte, the value goes in shifted left by shift, and 0 to highest is the
    // accepted range.
    struct Setter {
        const char* what;
        bool (AudioFile::*set)(int32_t);
        bool (AudioFile::*changed)() const;
        int byte;
        uint8_t mask;
        int shift;
        int32_t highest;
        int32_t code;
    };
    const Setter setters[] = {
        {"private", &AudioFile::SetPrivate, &AudioFile::PrivateChanged, 2, 0x01, 0, 1,
         ErrorCodes::kPrivateOutOfRange},
        {"original", &AudioFile::SetOriginal, &AudioFile::OriginalChanged, 3, 0x04, 2, 1,
         ErrorCodes::kOriginalOutOfRange},
        {"copyright", &AudioFile::SetCopyright, &AudioFile::CopyrightChanged, 3, 0x08, 3, 1,
         ErrorCodes::kCopyrightOutOfRange},
        {"emphasis", &AudioFile::SetEmphasis, &AudioFile::EmphasisChanged, 3, 0x03, 0, 3,
         ErrorCodes::kEmphasisOutOfRange},
    };
    // Every other bit of the header set, so that a setter touching them shows.
    FrameSpec spec = WithFlags(1, 1, 1, 3);
    spec.channelMode = 3;
    const ByteVector file = StreamBuilder().Frames(spec, 2).Bytes();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

    for (const Setter& s : setters) {
        // Both ends of the type and the values next to each limit: 2 and 3 are valid for emphasis
        // but not for the one-bit fields, and 4 is too high for all of them.
        for (int32_t value : {kMin, -1, 0, 1, 2, 3, 4, kMax}) {
            SCOPED_TRACE(std::string(s.what) + " " + std::to_string(value));
            ASSERT_TRUE(Load(file));
            // Reading again for each value clears the marker, so the check below sees the effect
            // of this one call.
            ASSERT_TRUE(engine_.ReadHeader());
            const FrameHeader::Bytes before = engine_.Header();
            const bool accepted = value >= 0 && value <= s.highest;

            EXPECT_EQ((engine_.*s.set)(value), accepted);
            // An accepted value sets the marker even if the field already holds it. Private is 1
            // in this file, and setting it to 1 leaves Header equal but still counts as a change.
            EXPECT_EQ((engine_.*s.changed)(), accepted);
            FrameHeader::Bytes expected = before;
            if (accepted) {
                // The old field is cleared before the new value goes in. For emphasis 2 the low
                // bits 11 become 00 and then 10; an OR alone would leave 11.
                expected[s.byte] =
                    static_cast<uint8_t>((before[s.byte] & ~s.mask) | (value << s.shift));
            } else {
                EXPECT_EQ(engine_.ErrorCode(), s.code);
            }
            // After a refused value, expected is still the header from before the call.
            EXPECT_EQ(engine_.Header(), expected);
            EXPECT_EQ(Image(), file) << "setters do not touch the image";
        }
    }
}

TEST_F(HeaderWriteTest, WriteFirstHeaderWritesAllOfHeaderWithoutMarkers) {
    // Differs from the target's frames in its flags, so the copied header can be told from the one
    // it replaces.
    const FrameSpec source = WithFlags(1, 1, 0, 2);
    ASSERT_TRUE(Load(StreamBuilder().Frames(source).Bytes()));
    ASSERT_TRUE(engine_.ReadHeader());

    // Loading keeps Header; no setter runs, yet all four bytes are written.
    const ByteVector target = StreamBuilder().Id3v2(30).Frames(FrameSpec{}, 3).Id3v1().Bytes();
    ASSERT_TRUE(Load(target));
    ASSERT_TRUE(engine_.WriteFirstHeader());

    ByteVector expected = target;
    const FrameHeader::Bytes h = MakeHeader(source);
    // The first frame starts at 40: 10 bytes of tag header and 30 bytes of content. The two later
    // frames and the ID3v1 tag must stay as they are.
    std::copy(h.begin(), h.end(), expected.begin() + 40);
    EXPECT_EQ(Image(), expected);
}

TEST_F(HeaderWriteTest, WriteFirstHeaderChangesOnlyTheFirstFrame) {
    const ByteVector file = StreamBuilder().Frames(FrameSpec{}, 3).Id3v1().Bytes();
    ASSERT_TRUE(Load(file));
    ASSERT_TRUE(engine_.ReadHeader());
    ASSERT_TRUE(engine_.SetCopyright(1));
    ASSERT_TRUE(engine_.WriteFirstHeader());
    // A successful write uses up the markers; a further change has to be set again to reach later
    // frames.
    EXPECT_FALSE(engine_.CopyrightChanged());
    EXPECT_EQ(Image(), WithCopyright(file, {0}));
}

TEST_F(HeaderWriteTest, LaterFramesTakeOnlyTheMarkedFields) {
    // Frames alternate their original bit; Header's original bit differs from
    // the first frame's but is not marked.
    StreamBuilder builder;
    for (int i = 0; i < 6; ++i) {
        builder.Frames(WithFlags(0, i % 2, 0, 0));
    }
    const ByteVector file = builder.Id3v1().Bytes();
    ASSERT_TRUE(Load(file));
    ASSERT_TRUE(engine_.ReadHeader());
    ASSERT_TRUE(engine_.SetOriginal(1));
    // Drops the marker for original but keeps the new bit in Header. That is how Header comes to
    // differ from the file in a field that is not marked.
    engine_.ClearPendingFlags();
    ASSERT_TRUE(engine_.SetPrivate(1));
    ASSERT_TRUE(engine_.WriteAllHeaders());

    ByteVector expected = file;
    // The loop touches byte 2 alone, so frames 2 and 4 keep their original bit at 0 although
    // Header holds 1.
    for (size_t at : Offsets(0, kFrameBytes, 6)) {
        expected[at + 2] |= 0x01; // private, every frame
    }
    expected[3] |= 0x04; // original, first frame only: Header is written whole
    EXPECT_EQ(Image(), expected);
    EXPECT_FALSE(engine_.PrivateChanged());

    // Markers are clear now: another walk writes the first header alone.
    ASSERT_TRUE(engine_.SetPrivate(0));
    // Header now has private 0 with no marker, so the frames after the first must keep the 1 they
    // received above.
    engine_.ClearPendingFlags();
    ASSERT_TRUE(engine_.WriteAllHeaders());
    expected[2] &= 0xFE;
    EXPECT_EQ(Image(), expected);
}

TEST_F(HeaderWriteTest, EachMarkedFieldReachesEveryFrame) {
    struct Marked {
        const char* what;
        bool (AudioFile::*set)(int32_t);
        int32_t value;
        int byte;
        uint8_t mask;
        uint8_t bits; // the value in place
    };
    // Emphasis is set to 2 because the frames hold 0, 1 and 3. Over 1 or 3, a write that only ORs
    // the value in would end with 3, so the row proves that old bits are cleared.
    const Marked fields[] = {
        {"private", &AudioFile::SetPrivate, 1, 2, 0x01, 0x01},
        {"original", &AudioFile::SetOriginal, 1, 3, 0x04, 0x04},
        {"copyright", &AudioFile::SetCopyright, 1, 3, 0x08, 0x08},
        {"emphasis", &AudioFile::SetEmphasis, 2, 3, 0x03, 0x02},
    };
    // Frames whose flags differ, none with the value set below.
    const ByteVector file = StreamBuilder()
                                .Frames(WithFlags(0, 0, 0, 0))
                                .Frames(WithFlags(0, 0, 0, 1))
                                .Frames(WithFlags(0, 0, 0, 3))
                                .Bytes();
    for (const Marked& f : fields) {
        SCOPED_TRACE(f.what);
        // Each field starts from the untouched file, so the bits of the row before do not carry
        // over.
        ASSERT_TRUE(Load(file));
        ASSERT_TRUE(engine_.ReadHeader());
        ASSERT_TRUE((engine_.*f.set)(f.value));
        ASSERT_TRUE(engine_.WriteAllHeaders());
        ByteVector expected = file;
        for (size_t at : Offsets(0, kFrameBytes, 3)) {
            uint8_t& b = expected[at + static_cast<size_t>(f.byte)];
            // For emphasis in the third frame: 11 is cleared to 00, then 10 goes in.
            b = static_cast<uint8_t>((b & ~f.mask) | f.bits);
        }
        EXPECT_EQ(Image(), expected);
    }
}

TEST_F(HeaderWriteTest, WalkStopsWhereItShould) {
    // written lists the headers that carry the new bit after the call, including those reached
    // before a failure.
    struct HeaderWalkCase {
        const char* what;
        ByteVector bytes;
        std::vector<size_t> written; // headers whose copyright bit is set afterwards
        int32_t code;                // 0 for success
    };
    FrameSpec badRate;
    badRate.rateIndex = 3;
    // The lengths set by hand are for headers that give none. With 417 bytes each, the frames that
    // follow stay at multiples of kFrameBytes.
    badRate.length = kFrameBytes;
    FrameSpec freeFormat;
    freeFormat.bitrateIndex = 0;
    freeFormat.length = kFrameBytes;
    // The same fault under MPEG-2.5, which has its own error numbers.
    FrameSpec freeFormat25 = freeFormat;
    freeFormat25.version = MpegVersion::Mpeg25;
    FrameSpec mpeg2Layer2;
    mpeg2Layer2.version = MpegVersion::Mpeg2;
    mpeg2Layer2.layer = 2;
    mpeg2Layer2.bitrateIndex = 8;
    mpeg2Layer2.rateIndex = 1;
    FrameSpec padded;
    padded.padding = true;
    FrameSpec high;
    high.bitrateIndex = 14; // 320 kbit/s: 1044 bytes
    FrameSpec low;
    low.bitrateIndex = 1; // 32 kbit/s: 104 bytes
    // Index 9 and rate index 0 in every version and layer: only the bits of
    // byte 1 tell these frames' lengths apart.
    FrameSpec layer2;
    layer2.layer = 2; // 160 kbit/s: 522 bytes
    FrameSpec layer1;
    layer1.layer = 1; // 288 kbit/s: 312 bytes
    FrameSpec mpeg2;
    mpeg2.version = MpegVersion::Mpeg2; // 80 kbit/s, 22050 Hz: 261 bytes
    FrameSpec mpeg25;
    mpeg25.version = MpegVersion::Mpeg25; // 80 kbit/s, 11025 Hz: 522 bytes
    // Keeps the version of mpeg25, so the reserved rate must be reported by the MPEG-2.5 number
    // and not by the general one.
    FrameSpec badRate25 = mpeg25;
    badRate25.rateIndex = 3;
    badRate25.length = kFrameBytes;
    FrameSpec reservedLayer;
    reservedLayer.layer = 0;
    reservedLayer.length = kFrameBytes;

    const ByteVector five = StreamBuilder().Frames(FrameSpec{}, 5).Bytes();
    // A frame without a usable length still has its own header written, and the walk stops after
    // it: the reserved rate at 834 gives three written headers and an error. Running out of data
    // is a success instead. In the WAVE row the data size of 836 ends two bytes into the third
    // header, so two headers are written and the code is 0. In the row that changes version and
    // layer, the offsets add up the lengths: 417 + 522 = 939, + 312 = 1251, + 261 = 1512, + 522 =
    // 2034.
    const HeaderWalkCase cases[] = {
        {"last frame ends at the end", five, Offsets(0, kFrameBytes, 5), 0},
        {"last frame cut two bytes in, then ID3v1",
         StreamBuilder().Frames(FrameSpec{}, 3).Raw({0xFF, 0xFB}).Id3v1().Bytes(),
         Offsets(0, kFrameBytes, 3), 0},
        {"stray zero byte: the walk goes on after it",
         StreamBuilder().Frames(FrameSpec{}, 2).Raw({0}).Frames(FrameSpec{}, 2).Bytes(),
         {0, kFrameBytes, 2 * kFrameBytes + 1, 3 * kFrameBytes + 1},
         0},
        {"reserved rate mid-stream",
         StreamBuilder().Frames(FrameSpec{}, 2).Frames(badRate).Frames(FrameSpec{}, 2).Bytes(),
         Offsets(0, kFrameBytes, 3), ErrorCodes::kBadRate},
        // Free format: each frame ends where the next one of its stream starts.
        {"free format", StreamBuilder().Frames(freeFormat, 3).Bytes(), Offsets(0, kFrameBytes, 3),
         0},
        {"MPEG-2.5 free format", StreamBuilder().Frames(freeFormat25, 3).Bytes(),
         Offsets(0, kFrameBytes, 3), 0},
        {"free format with no next frame of its stream",
         StreamBuilder().Frames(freeFormat).Frames(FrameSpec{}, 2).Bytes(),
         {0},
         ErrorCodes::kBadBitrate},
        {"MPEG-2.5 free format with no next frame",
         StreamBuilder().Frames(freeFormat25).Frames(FrameSpec{}, 2).Bytes(),
         {0},
         ErrorCodes::kMpeg25BadBitrate},
        {"MPEG-2 Layer II, 64 kbit/s, 24000 Hz", StreamBuilder().Frames(mpeg2Layer2, 10).Bytes(),
         Offsets(0, 384, 10), 0},
        {"varying bitrate and padding",
         StreamBuilder().Frames(padded).Frames(high).Frames(low).Frames(FrameSpec{}).Bytes(),
         {0, 418, 418 + 1044, 418 + 1044 + 104},
         0},
        {"version and layer change mid-stream",
         StreamBuilder()
             .Frames(FrameSpec{})
             .Frames(layer2)
             .Frames(layer1)
             .Frames(mpeg2)
             .Frames(mpeg25)
             .Frames(FrameSpec{})
             .Bytes(),
         {0, 417, 939, 1251, 1512, 2034},
         0},
        {"free format mid-stream",
         StreamBuilder().Frames(FrameSpec{}, 2).Frames(freeFormat).Frames(FrameSpec{}).Bytes(),
         Offsets(0, kFrameBytes, 3), ErrorCodes::kBadBitrate},
        {"reserved layer mid-stream",
         StreamBuilder().Frames(FrameSpec{}).Frames(reservedLayer).Frames(FrameSpec{}).Bytes(),
         Offsets(0, kFrameBytes, 2), ErrorCodes::kBadBitrate},
        {"MPEG-2.5 reserved rate mid-stream",
         StreamBuilder().Frames(mpeg25).Frames(badRate25).Frames(FrameSpec{}).Bytes(),
         {0, 522},
         ErrorCodes::kMpeg25BadRate},
        {"tags on both sides",
         StreamBuilder().Id3v2(64).Frames(FrameSpec{}, 3).Lyrics3(300).Id3v1().Bytes(),
         Offsets(74, kFrameBytes, 3), 0},
        {"WAVE data ending inside a header",
         WaveFile(five, WaveLayout().DataSize(2 * kFrameBytes + 2)), Offsets(58, kFrameBytes, 2),
         0},
        {"RMP3 data size past the image", Rmp3File(five, 100000), Offsets(20, kFrameBytes, 5), 0},
        {"RMP3 negative data size: up to the end", Rmp3File(five, 0x80000000u),
         Offsets(20, kFrameBytes, 5), 0},
    };
    for (const HeaderWalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load(c.bytes));
        ASSERT_TRUE(engine_.ReadHeader());
        ASSERT_TRUE(engine_.SetCopyright(1));
        EXPECT_EQ(engine_.WriteAllHeaders(), c.code == 0);
        if (c.code != 0) {
            EXPECT_EQ(engine_.ErrorCode(), c.code);
        }
        EXPECT_EQ(engine_.CopyrightChanged(), c.code != 0) << "a failed walk keeps its markers";
        // A failed walk does not take back what it wrote: the headers before the failure, and the
        // one that caused it, keep the new bit.
        EXPECT_EQ(Image(), WithCopyright(c.bytes, c.written));
    }
}

TEST_F(HeaderWriteTest, WritesThatCannotLocateChangeNothing) {
    using Write = bool (*)(AudioFile&);
    // Format 1 is PCM: the file loads, but it has no frame to locate, so both kinds of write fail
    // before they touch the image.
    const ByteVector pcm =
        WaveFile(StreamBuilder().Frames(FrameSpec{}, 3).Bytes(), WaveLayout().Format(1));
    // Lambdas without captures convert to plain function pointers, which lets one loop run the
    // same checks on both writes.
    const Write writes[] = {[](AudioFile& e) { return e.WriteFirstHeader(); },
                            [](AudioFile& e) { return e.WriteAllHeaders(); }};
    for (const Write write : writes) {
        ASSERT_TRUE(Load(StreamBuilder().Frames(FrameSpec{}, 2).Bytes()));
        ASSERT_TRUE(engine_.ReadHeader());
        ASSERT_TRUE(engine_.SetCopyright(1));
        ASSERT_TRUE(engine_.SetEmphasis(2));
        // Loading the PCM file must keep this header and the two markers, and so must the failed
        // write. The user's changes are then still there for another file.
        const FrameHeader::Bytes held = engine_.Header();
        ASSERT_TRUE(Load(pcm));
        EXPECT_FALSE(write(engine_));
        EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::kWavePcm);
        EXPECT_EQ(Image(), pcm);
        EXPECT_EQ(engine_.Header(), held);
        EXPECT_TRUE(engine_.CopyrightChanged());
        EXPECT_TRUE(engine_.EmphasisChanged());
        // Private was never set, so a failure must not raise markers of its own.
        EXPECT_FALSE(engine_.PrivateChanged());

        // A later success leaves the number of that failure.
        ASSERT_TRUE(Load(StreamBuilder().Frames(FrameSpec{}, 2).Bytes()));
        ASSERT_TRUE(write(engine_));
        // The error number is therefore no sign of failure by itself; the returned bool is what
        // tells whether a call succeeded.
        EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::kWavePcm);
    }
}

TEST_F(HeaderWriteTest, WalkStepsFirstByTheLengthOfHeader) {
    // Header comes from a 320 kbit/s file; the loaded frames are 417 bytes
    // long, so the second header is looked for 1044 bytes in, mid-frame,
    // and the walk goes on only at the last frame, which ends the audio.
    FrameSpec high;
    // 144 * 320000 / 44100 is 1044.9, so the first step is 1044 bytes long. That lands inside the
    // third frame, which covers 834 to 1250.
    high.bitrateIndex = 14;
    ASSERT_TRUE(Load(StreamBuilder().Frames(high, 2).Bytes()));
    ASSERT_TRUE(engine_.ReadHeader());
    ASSERT_TRUE(engine_.SetCopyright(1));
    const ByteVector target = StreamBuilder().Frames(FrameSpec{}, 4).Bytes();
    ASSERT_TRUE(Load(target));
    ASSERT_TRUE(engine_.WriteAllHeaders());
    // The next header found is at 3 * 417 = 1251. The frames at 417 and 834 lie in the stretch
    // stepped over and keep their bytes, while the first takes the whole of Header, bitrate index
    // included.
    ByteVector expected = WithCopyright(target, {3 * kFrameBytes});
    const FrameHeader::Bytes h = engine_.Header();
    std::copy(h.begin(), h.end(), expected.begin());
    EXPECT_EQ(Image(), expected);
}

TEST_F(HeaderWriteTest, FreeFormatReadsAndWritesTheFirstHeader) {
    FrameSpec freeFormat;
    freeFormat.bitrateIndex = 0;
    // The header does not tell this size. Reading and writing the first header work all the same,
    // as neither has to know where the frame ends.
    freeFormat.length = 300;
    const ByteVector file = StreamBuilder().Frames(freeFormat, 2).Bytes();
    ASSERT_TRUE(Load(file));
    ASSERT_TRUE(engine_.ReadHeader());
    ASSERT_TRUE(engine_.SetCopyright(1));
    EXPECT_TRUE(engine_.WriteFirstHeader());
    EXPECT_EQ(Image(), WithCopyright(file, {0}));
}

} // namespace
