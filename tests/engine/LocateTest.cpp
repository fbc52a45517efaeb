// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ErrorCodes.h"
#include "tests/engine/EngineFixture.h"

#include <string_view>

using namespace velmora;

namespace {

using testsupport::ByteVector;
using testsupport::FrameSpec;
using testsupport::Rmp3File;
using testsupport::StreamBuilder;
using testsupport::WaveFile;
using testsupport::WaveLayout;
using namespace std::string_view_literals;

// 144 * 128000 / 44100 cut to a whole number; three such frames are 1251 bytes, the audio length
// in many of the cases.
constexpr int32_t kLocatedFrameSize = 417; // MPEG-1 Layer III, 128 kbit/s, 44100 Hz
// Stands in the code column of a case that must succeed, so one column serves both outcomes. It is
// compared with the expectation and not with the engine's error code.
constexpr int32_t kSuccess = -1;

ByteVector ThreeFrames() {
    return StreamBuilder().Frames(FrameSpec{}, 3).Bytes();
}

// Works on its own copy and overwrites in place, so the length stays and at + text.size() must not
// pass the end. Text with zero bytes needs the sv suffix, as a plain literal would end at the
// first zero.
ByteVector Patched(ByteVector bytes, size_t at, std::string_view text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

// n may not exceed the length; nothing here checks it.
ByteVector Head(const ByteVector& bytes, size_t n) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)};
}

// A RIFF chunk: its id, size and content, padded to an even count.
ByteVector Chunk(std::string_view id, const ByteVector& content) {
    // The size field holds the count without padding: 5 bytes of content store 5 but take 8 + 5 +
    // 1 = 14 bytes. The offsets expected by the tests add up these padded lengths.
    ByteVector chunk(id.begin(), id.end());
    testsupport::PutLittleEndian32(chunk, static_cast<uint32_t>(content.size()));
    chunk.insert(chunk.end(), content.begin(), content.end());
    if (content.size() % 2 != 0) {
        chunk.push_back(0);
    }
    return chunk;
}

// The RIFF size counts the form type and the chunks but not the 8 bytes before them. The first
// chunk therefore starts at offset 12.
ByteVector Riff(std::string_view form, const std::vector<ByteVector>& chunks) {
    ByteVector body(form.begin(), form.end());
    for (const ByteVector& chunk : chunks) {
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    ByteVector riff{'R', 'I', 'F', 'F'};
    testsupport::PutLittleEndian32(riff, static_cast<uint32_t>(body.size()));
    riff.insert(riff.end(), body.begin(), body.end());
    return riff;
}

// A format chunk's content with the format tag given and no extra bytes.
ByteVector Format(uint16_t tag) {
    // 18 bytes with the extra size left at 0 make a chunk of 26 bytes with its id and size. The
    // tag is stored low byte first, so 0x0055 becomes 55 00.
    ByteVector content(18, 0);
    content[0] = static_cast<uint8_t>(tag & 0xFF);
    content[1] = static_cast<uint8_t>(tag >> 8);
    return content;
}

// An ID3v2 tag that holds bytes as they are (a picture, say), with a footer
// when footer is set.
ByteVector Id3v2Holding(const ByteVector& content, bool footer = false) {
    ByteVector tag{'I', 'D', '3', 4, 0, static_cast<uint8_t>(footer ? 0x10 : 0)};
    const auto size = static_cast<uint32_t>(content.size());
    // The size is written as four groups of 7 bits, highest first, which keeps the top bit of each
    // byte clear: 1251 = 9 * 128 + 99 becomes 00 00 09 63. Content must stay below 2^28 bytes.
    for (int shift = 21; shift >= 0; shift -= 7) {
        tag.push_back(static_cast<uint8_t>((size >> shift) & 0x7F));
    }
    tag.insert(tag.end(), content.begin(), content.end());
    if (footer) {
        // The footer repeats the size bytes already in the tag. That size counts neither header
        // nor footer, so 40 bytes of content with a footer take 60.
        const ByteVector end{'3', 'D', 'I', 4, 0, 0x10, tag[6], tag[7], tag[8], tag[9]};
        tag.insert(tag.end(), end.begin(), end.end());
    }
    return tag;
}

// One image and what locating must give for it. The offset and length are compared for a success,
// the error code for a failure, and the found bits in both.
struct LocateCase {
    const char* what;
    ByteVector bytes;
    int32_t code; // kSuccess or the failure number
    int32_t firstFrameOffset;
    int32_t audioLength;
    // A sum, as the cases show: 2 for ID3v1, 4 for Lyrics3, 8 for ID3v2, 16 for RMP3, 32 for WAVE
    // and 64 for APE. ID3v2 with ID3v1 is thus 10.
    int32_t foundBits;
};

class LocateTest : public EngineFixture {
  protected:
    void Check(const LocateCase& c) {
        SCOPED_TRACE(c.what);
        // A failed load leaves this method alone, and the caller's loop goes on with the next
        // case.
        ASSERT_TRUE(Load(c.bytes));
        const bool located = engine_.LocateFirstFrame();
        EXPECT_EQ(located, c.code == kSuccess);
        if (c.code == kSuccess) {
            EXPECT_EQ(engine_.FirstFrameOffset(), c.firstFrameOffset);
            EXPECT_EQ(engine_.AudioLength(), c.audioLength);
        } else {
            // The first frame offset is not looked at here, because a failure keeps the earlier
            // one; FailureKeepsThePreviousFirstFrameOffset covers that.
            EXPECT_EQ(engine_.ErrorCode(), c.code);
        }
        EXPECT_EQ(engine_.FoundBits(), c.foundBits);
        EXPECT_EQ(Image(), c.bytes) << "locating changes nothing in the image";
    }
};

TEST_F(LocateTest, PlainStreamsAndTags) {
    const int32_t audio = 3 * kLocatedFrameSize;
    // The 128 bytes stand where an ID3v1 tag would, but carry no such tag. The Lyrics3 block is
    // still taken off, and those bytes are counted as audio: 1251 + 128 = 1379.
    const ByteVector lyricsNoTag =
        StreamBuilder().Frames(FrameSpec{}, 3).Lyrics3(2000).Raw(ByteVector(128, 'x')).Bytes();
    // An ID3v2 tag adds a 10-byte header, so a size of 1000 puts the first frame at 1010. An APE
    // tag has 32 bytes on each side of its content; with the header's id spoiled nothing is taken
    // off, and the length is 1251 + 32 + 50 + 32.
    const LocateCase cases[] = {
        {"plain", ThreeFrames(), kSuccess, 0, audio, 0},
        {"ID3v2 of 1000 and ID3v1",
         StreamBuilder().Id3v2(1000).Frames(FrameSpec{}, 3).Id3v1().Bytes(), kSuccess, 1010, audio,
         10},
        {"Lyrics3 of 2000 before ID3v1",
         StreamBuilder().Frames(FrameSpec{}, 3).Lyrics3(2000).Id3v1().Bytes(), kSuccess, 0, audio,
         6},
        {"all three tags",
         StreamBuilder().Id3v2(1000).Frames(FrameSpec{}, 3).Lyrics3(2000).Id3v1().Bytes(), kSuccess,
         1010, audio, 14},
        {"Lyrics3 without ID3v1 still counts", lyricsNoTag, kSuccess, 0, audio + 128, 4},
        {"APE tag with header",
         StreamBuilder().Id3v2(10).Frames(FrameSpec{}, 3).Ape(ByteVector(50, 'a')).Bytes(),
         kSuccess, 20, audio, 72},
        {"APE tag without header, Lyrics3 and ID3v1 after it",
         StreamBuilder()
             .Frames(FrameSpec{}, 3)
             .Ape(ByteVector(50, 'a'), false)
             .Lyrics3(100)
             .Id3v1()
             .Bytes(),
         kSuccess, 0, audio, 70},
        {"APE header flag without its header: no tag",
         Patched(StreamBuilder().Frames(FrameSpec{}, 3).Ape(ByteVector(50, 'a')).Bytes(), audio,
                 "XPETAGEX"),
         kSuccess, 0, audio + 32 + 50 + 32, 0},
        {"a stray byte before the first frame: found past it",
         StreamBuilder().Raw({0}).Frames(FrameSpec{}, 2).Bytes(), kSuccess, 1,
         2 * kLocatedFrameSize, 0},
        // A header at the audio start that no frame follows is taken only
        // where no stream is found after it.
        {"byte 1 0xE3 passes", Patched(StreamBuilder().Frames(FrameSpec{}).Bytes(), 1, "\xE3"),
         kSuccess, 0, kLocatedFrameSize, 0},
        {"a header no frame follows, a stream after it", Patched(ThreeFrames(), 1, "\xE3"),
         kSuccess, kLocatedFrameSize, 2 * kLocatedFrameSize, 0},
        {"byte 1 0xD3 fails, no stream after it",
         Patched(StreamBuilder().Frames(FrameSpec{}).Bytes(), 1, "\xD3"), ErrorCodes::kNoFrameSync,
         0, 0, 0},
        {"empty file", {}, ErrorCodes::kNoFrameSync, 0, 0, 0},
        {"three bytes of a header", {0xFF, 0xFB, 0x90}, ErrorCodes::kNoFrameSync, 0, 0, 0},
        {"a lone header", {0xFF, 0xFB, 0x90, 0x00}, kSuccess, 0, 4, 0},
        // "LYRICS200" ends 128 before the end, but its size field would
        // begin before the file: no Lyrics3 block.
        {"141 bytes with LYRICS200",
         StreamBuilder()
             .Raw({0xFF, 0xFB, 0x90, 0x00})
             .Text("LYRICS200")
             .Raw(ByteVector(128, 'x'))
             .Bytes(),
         kSuccess, 0, 141, 0},
        {"ID3v2 pointing past the end",
         Head(StreamBuilder().Id3v2(5000).Frames(FrameSpec{}, 1).Bytes(), 3000),
         ErrorCodes::kNoFrameSync, 0, 0, 8},
        {"ID3v2 header cut short",
         {'I', 'D', '3', 4, 0, 0, 0, 0},
         ErrorCodes::kNoFrameSync,
         0,
         0,
         0},
        {"ID3v2 of the largest size",
         StreamBuilder()
             .Raw({'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0xFF})
             .Frames(FrameSpec{}, 1)
             .Bytes(),
         ErrorCodes::kNoFrameSync, 0, 0, 8},
    };
    for (const LocateCase& c : cases) {
        Check(c);
    }
}

// Where no MPEG header stands where the tags end, the first frame is looked
// for as players look for it: past further ID3v2 tags and their padding,
// then the first header that starts a confirmed chain. Whatever else lay
// before it is junk.
TEST_F(LocateTest, AFirstFrameNotWhereTheTagsEndIsFound) {
    const int32_t audio = 3 * kLocatedFrameSize;
    const ByteVector frames = ThreeFrames();
    ByteVector brokenFirst = frames;
    // The first frame loses its valid header while its length stays, so the stream has to be
    // picked up at the second frame, 417.
    brokenFirst[1] = 0xEB; // the reserved version
    ByteVector fakeHeader(96, 0x55);
    // The header is genuine but leads nowhere: a frame of 417 bytes from offset 10 would be
    // followed by one at 427, which falls inside the first real frame, 96 to 512.
    std::copy_n(frames.begin(), 4, fakeHeader.begin() + 10);
    struct SearchCase {
        const char* what;
        ByteVector bytes;
        int32_t code;
        int32_t firstFrameOffset;
        int32_t audioLength;
        // Where the junk begins, after the leading tags and their padding; 0 is expected when
        // there is no junk.
        testsupport::ByteVector::size_type junkOffset;
        int32_t junkLength;
    };
    // Offsets add up the steps: tag, padding, tag, padding is 110 + 20 + 40 + 7 = 177. Zeros count
    // as padding when a tag precedes them; otherwise they are junk. In "junk after the padding"
    // the tag ends at 20 and two zeros at 22, so 'x' and the zero behind it are the 2 junk bytes
    // and the frame is at 24.
    const SearchCase cases[] = {
        {"two ID3v2 tags", StreamBuilder().Id3v2(100).Id3v2(50).Raw(frames).Bytes(), kSuccess, 170,
         audio, 0, 0},
        {"zero padding after the ID3v2 tag",
         StreamBuilder().Id3v2(100).Raw(ByteVector(500, 0)).Raw(frames).Bytes(), kSuccess, 610,
         audio, 0, 0},
        {"tag, padding, tag, padding",
         StreamBuilder()
             .Id3v2(100)
             .Raw(ByteVector(20, 0))
             .Id3v2(30)
             .Raw(ByteVector(7, 0))
             .Raw(frames)
             .Bytes(),
         kSuccess, 177, audio, 0, 0},
        {"an ID3v2.4 tag with a footer",
         StreamBuilder().Raw(Id3v2Holding(ByteVector(40, 'p'), true)).Raw(frames).Bytes(), kSuccess,
         60, audio, 0, 0},
        // A picture may hold bytes that look like frames: a tag is stepped
        // over whole, never searched.
        {"a picture of frames in a second tag",
         StreamBuilder().Id3v2(10).Raw(Id3v2Holding(frames)).Raw(frames).Id3v1().Bytes(), kSuccess,
         20 + 10 + audio, audio, 0, 0},
        {"a second tag running past the audio is not searched",
         StreamBuilder()
             .Id3v2(10)
             .Raw(Head(Id3v2Holding(StreamBuilder().Raw(frames).Raw(frames).Bytes()), 1500))
             .Bytes(),
         ErrorCodes::kNoFrameSync, 0, 0, 0, 0},
        {"a stray byte", StreamBuilder().Raw({0x42}).Raw(frames).Bytes(), kSuccess, 1, audio, 0, 1},
        {"a stray 0xFF, which looks like a header", StreamBuilder().Raw({0xFF}).Raw(frames).Bytes(),
         kSuccess, 1, audio, 0, 1},
        {"zeros with no tag before them are junk",
         StreamBuilder().Raw(ByteVector(3, 0)).Raw(frames).Bytes(), kSuccess, 3, audio, 0, 3},
        {"junk after the padding",
         StreamBuilder().Id3v2(10).Raw({0, 0, 'x', 0}).Raw(frames).Bytes(), kSuccess, 24, audio, 22,
         2},
        {"junk holding a header that starts no stream",
         StreamBuilder().Raw(fakeHeader).Raw(frames).Bytes(), kSuccess, 96, audio, 0, 96},
        {"a broken first header", brokenFirst, kSuccess, kLocatedFrameSize, 2 * kLocatedFrameSize,
         0, kLocatedFrameSize},
        {"one frame ending the audio after junk",
         StreamBuilder().Text("junk").Frames(FrameSpec{}).Id3v1().Bytes(), kSuccess, 4,
         kLocatedFrameSize, 0, 4},
        {"a WAVE file's data opening with junk",
         WaveFile(StreamBuilder().Text("junk").Raw(frames).Bytes()), kSuccess, 62, audio, 58, 4},
        {"no more than 64 KiB of junk is searched",
         StreamBuilder().Raw(ByteVector(64 * 1024 + 1, 0x55)).Raw(frames).Bytes(),
         ErrorCodes::kNoFrameSync, 0, 0, 0, 0},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load(c.bytes));
        const bool located = engine_.LocateFirstFrame();
        // On an unexpected outcome the test stops here, as the values below mean nothing without a
        // located frame.
        ASSERT_EQ(located, c.code == kSuccess) << engine_.ErrorCode();
        if (!located) {
            EXPECT_EQ(engine_.ErrorCode(), c.code);
            // The same engine serves all the cases, and the failing ones here come after cases
            // that left junk or could have, so a length carried over from an earlier image would
            // show.
            EXPECT_EQ(engine_.LeadingJunk().length, 0);
            continue;
        }
        EXPECT_EQ(engine_.FirstFrameOffset(), c.firstFrameOffset);
        EXPECT_EQ(engine_.AudioLength(), c.audioLength);
        EXPECT_EQ(engine_.LeadingJunk().offset, static_cast<int64_t>(c.junkOffset));
        EXPECT_EQ(engine_.LeadingJunk().length, c.junkLength);
    }
}

TEST_F(LocateTest, Id3v2SizeIsSyncsafe) {
    // This checks the builder, not the engine: other cases trust its tags to have the right size.
    // 1000 = 7 * 128 + 104, hence the bytes 07 68.
    const ByteVector bytes = StreamBuilder().Id3v2(1000).Bytes();
    EXPECT_EQ(Head(ByteVector(bytes.begin() + 6, bytes.end()), 4),
              (ByteVector{0x00, 0x00, 0x07, 0x68}));
}

TEST_F(LocateTest, LyricsSizeField) {
    struct Digits {
        const char* text;
        int32_t n;
    };
    // The field is read as a leading number: blanks are skipped, one sign is taken, and digits
    // count up to the first other character. With no digit there, as in "+-2000", the value is 0.
    const Digits cases[] = {
        {"002000", 2000}, {" +2000", 2000}, {"\t-0012", -12}, {"12ab34", 12},
        {"abc123", 0},    {"+-2000", 0},    {"      ", 0},
    };
    for (const Digits& d : cases) {
        // The block itself stays 2000 long whatever the field's text says, so the cases differ in
        // what is read and not in what is there.
        const ByteVector bytes =
            StreamBuilder().Frames(FrameSpec{}, 3).Lyrics3(2000, d.text).Id3v1().Bytes();
        const auto size = static_cast<int32_t>(bytes.size());
        // 15 is the 6 digits of the size plus the 9 characters of "LYRICS200". A field of -12 thus
        // takes off 3 bytes and one of 0 takes off 15; the block is reported found in both.
        Check({d.text, bytes, kSuccess, 0, size - 128 - (d.n + 15), 6});
    }
}

TEST_F(LocateTest, RiffWrappers) {
    const ByteVector audio = ThreeFrames();
    const int32_t audioSize = 3 * kLocatedFrameSize;
    const ByteVector withId3v2 = StreamBuilder().Id3v2(500).Raw(audio).Bytes();
    // The offset is 12 for RIFF, size and form, 8 + 18 for the format chunk, 12 extra bytes, 12
    // for the fact chunk and 8 for the data header: 70. The LIST patch at 50 replaces the fact
    // chunk's id.
    const ByteVector waveFact = WaveFile(audio, WaveLayout().Extra(12).Fact(4));
    // A data size that fits is believed, even when shorter than the data (500). One of 0, or one
    // past the end, is replaced by what lies before the trailing tags. In the streamed case the
    // audio comes out one byte longer, since the odd 1251 bytes were padded. The WAVE and RMP3
    // bits are absent where the format or the data chunk is refused, so PCM before an ID3v1 tag
    // reports 2 alone.
    const LocateCase cases[] = {
        {"WAVE, extra 12, fact", waveFact, kSuccess, 38 + 12 + 12 + 8, audioSize, 32},
        {"WAVE, no extra, no fact", WaveFile(audio, WaveLayout().Extra(0)), kSuccess, 46, audioSize,
         32},
        {"WAVE with ID3v1 after data", StreamBuilder().Raw(waveFact).Id3v1().Bytes(), kSuccess, 70,
         audioSize, 34},
        {"WAVE data size rules", WaveFile(audio, WaveLayout().DataSize(500)), kSuccess, 58, 500,
         32},
        {"RMP3", Rmp3File(audio), kSuccess, 20, audioSize, 16},
        {"RMP3 opening with ID3v2 of 500", Rmp3File(withId3v2), kSuccess, 20 + 510, audioSize, 24},
        // Writers that stream leave 0 or 0xFFFFFFFF; a file cut short, a
        // size past its end: the audio then runs up to the trailing tags.
        {"RMP3 negative data size", Rmp3File(withId3v2, 0x80000000u), kSuccess, 530, audioSize, 24},
        {"WAVE data size 0 before ID3v1",
         StreamBuilder().Raw(WaveFile(audio, WaveLayout().DataSize(0))).Id3v1().Bytes(), kSuccess,
         58, audioSize, 34},
        {"WAVE data size 0xFFFFFFFF", WaveFile(audio, WaveLayout().DataSize(0xFFFFFFFF)), kSuccess,
         58, audioSize, 32},
        {"WAVE data size past the end", WaveFile(audio, WaveLayout().DataSize(audioSize + 1)),
         kSuccess, 58, audioSize, 32},
        {"WAVE PCM", WaveFile(audio, WaveLayout().Format(1)), ErrorCodes::kWavePcm, 0, 0, 0},
        {"WAVE PCM after an ID3v1",
         StreamBuilder().Raw(WaveFile(audio, WaveLayout().Format(1))).Id3v1().Bytes(),
         ErrorCodes::kWavePcm, 0, 0, 2},
        {"WAVE tag 2", WaveFile(audio, WaveLayout().Format(2)), ErrorCodes::kWaveUnknownFormat, 0,
         0, 0},
        {"AVI",
         Patched(audio, 0,
                 "RIFF\x10\x00\x00\x00"
                 "AVI "sv),
         ErrorCodes::kRiffUnknownForm, 0, 0, 0},
        // Where the fixed layout does not hold, the chunks are walked.
        {"WAVE fact of 8", WaveFile(audio, WaveLayout().Fact(8)), kSuccess, 74, audioSize, 32},
        {"WAVE LIST before data", Patched(waveFact, 50, "LIST"), kSuccess, 70, audioSize, 32},
        {"WAVE extra size past the end, the chunk size right",
         Patched(WaveFile(audio), 36, "\xFF\xFF"), kSuccess, 58, audioSize, 32},
        {"WAVE of format tag 0x50 (Layers I and II)", WaveFile(audio, WaveLayout().Format(0x50)),
         kSuccess, 58, audioSize, 32},
        {"WAVE chunks in another order, odd sizes padded",
         Riff("WAVE", {Chunk("LIST", ByteVector(5, 'l')), Chunk("id3 ", ByteVector(7, 'i')),
                       Chunk("fmt ", Format(0x55)), Chunk("junk", {}), Chunk("data", audio)}),
         kSuccess, 12 + 14 + 16 + 26 + 8 + 8, audioSize, 32},
        {"WAVE format chunk after the data",
         Riff("WAVE", {Chunk("data", audio), Chunk("fmt ", Format(0x50))}), kSuccess, 20, audioSize,
         32},
        {"WAVE streamed, a LIST chunk before its data",
         Patched(Riff("WAVE",
                      {Chunk("fmt ", Format(0x55)), Chunk("LIST", {1, 2}), Chunk("data", audio)}),
                 12 + 26 + 10 + 4, "\xFF\xFF\xFF\xFF"),
         kSuccess, 12 + 26 + 10 + 8, audioSize + 1, 32}, // its pad byte too
        {"RMP3 with a LIST chunk before data",
         Riff("RMP3", {Chunk("LIST", ByteVector(3, 'l')), Chunk("data", audio)}), kSuccess,
         12 + 12 + 8, audioSize, 16},
        {"WAVE PCM by its chunks",
         Riff("WAVE", {Chunk("LIST", {}), Chunk("fmt ", Format(1)), Chunk("data", audio)}),
         ErrorCodes::kWavePcm, 0, 0, 0},
        {"WAVE tag 2 by its chunks",
         Riff("WAVE", {Chunk("LIST", {}), Chunk("fmt ", Format(2)), Chunk("data", audio)}),
         ErrorCodes::kWaveUnknownFormat, 0, 0, 0},
        {"WAVE without a data chunk",
         Riff("WAVE", {Chunk("fmt ", Format(0x55)), Chunk("LIST", audio)}), ErrorCodes::kWaveNoData,
         0, 0, 0},
        {"WAVE without a format chunk", Riff("WAVE", {Chunk("LIST", {}), Chunk("data", audio)}),
         ErrorCodes::kWaveUnknownFormat, 0, 0, 0},
        {"RMP3 whose chunk runs over its data", Patched(Rmp3File(audio), 12, "LIST"),
         ErrorCodes::kRmp3NoData, 0, 0, 0},
    };
    for (const LocateCase& c : cases) {
        Check(c);
    }
}

// A file that ends early must fail with the number of the step it could not finish, so each case
// cuts the same image a little later than the one before.
TEST_F(LocateTest, RiffCutShortFailsWithItsStepsNumber) {
    const ByteVector wave = WaveFile(ThreeFrames(), WaveLayout().Fact(4));
    const ByteVector rmp3 = Rmp3File(ThreeFrames());
    // In the WAVE image the format tag is at 20, the extra size at 36, the extra bytes at 38, the
    // fact chunk at 50 and the data size at 66. A cut at 21 or 37 leaves half of a two-byte field.
    // At 70 the wrapper is whole, so bit 32 is set and what is missing is a frame.
    const LocateCase cases[] = {
        {"RIFF and its size", Head(wave, 8), ErrorCodes::kRiffUnknownForm, 0, 0, 0},
        {"form type cut", Head(wave, 10), ErrorCodes::kRiffUnknownForm, 0, 0, 0},
        {"WAVE without format tag", Head(wave, 21), ErrorCodes::kWaveUnknownFormat, 0, 0, 0},
        {"WAVE cut in the extra size", Head(wave, 37), ErrorCodes::kWaveNoData, 0, 0, 0},
        {"WAVE cut in the extra bytes", Head(wave, 45), ErrorCodes::kWaveNoData, 0, 0, 0},
        {"WAVE cut in the fact chunk", Head(wave, 60), ErrorCodes::kWaveNoData, 0, 0, 0},
        {"WAVE cut in the data size", Head(wave, 68), ErrorCodes::kWaveNoData, 0, 0, 0},
        {"RMP3 without data", Head(rmp3, 12), ErrorCodes::kRmp3NoData, 0, 0, 0},
        {"RMP3 cut in the data size", Head(rmp3, 18), ErrorCodes::kRmp3NoData, 0, 0, 0},
        {"WAVE with data and no audio", Head(wave, 70), ErrorCodes::kNoFrameSync, 0, 0, 32},
    };
    for (const LocateCase& c : cases) {
        Check(c);
    }
}

TEST_F(LocateTest, FailureLeavesWhatTheStepsBeforeItGave) {
    // 900 is shorter than the three frames. Once the first header is spoiled, the headers left are
    // at 417 and 834, and the frame at 834 runs past the end, so no stream is confirmed.
    const ByteVector wave = WaveFile(ThreeFrames(), WaveLayout().Fact(4).DataSize(900));
    const ByteVector tagged = StreamBuilder().Text("no audio at all").Id3v1().Bytes();
    // The PCM refusal comes after the trailing tags have been measured, so their bits and the
    // shortened length must survive it.
    const ByteVector pcm = StreamBuilder()
                               .Raw(WaveFile(ThreeFrames(), WaveLayout().Format(1)))
                               .Lyrics3(100)
                               .Id3v1()
                               .Bytes();
    const ByteVector id3v2 = StreamBuilder().Id3v2(50).Text("no audio at all").Bytes();
    struct Failure {
        const char* what;
        ByteVector bytes;
        int32_t code;
        int32_t audioLength;
        int32_t foundBits;
    };
    // The lengths take off what was recognized: 128 for ID3v1, 100 + 15 for Lyrics3, and 10 + 50
    // for ID3v2. In the last case the two padding bytes still count, 2 + 600 = 602, because the
    // search failed and did not move the audio start.
    const Failure cases[] = {
        {"no sync after an ID3v1 tag", tagged, ErrorCodes::kNoFrameSync,
         static_cast<int32_t>(tagged.size()) - 128, 2},
        {"PCM after the trailing tags", pcm, ErrorCodes::kWavePcm,
         static_cast<int32_t>(pcm.size()) - 128 - 115, 6},
        {"no sync after the WAVE data size", Patched(wave, 70, "x"), ErrorCodes::kNoFrameSync, 900,
         32},
        {"no sync after an ID3v2 tag", id3v2, ErrorCodes::kNoFrameSync,
         static_cast<int32_t>(id3v2.size()) - 60, 8},
        // Two frames confirm a stream only where they end the audio.
        {"a search that finds no confirmed stream",
         StreamBuilder().Id3v2(50).Raw({0, 0}).Raw(Head(ThreeFrames(), 600)).Bytes(),
         ErrorCodes::kNoFrameSync, 602, 8},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load(c.bytes));
        EXPECT_FALSE(engine_.LocateFirstFrame());
        EXPECT_EQ(engine_.ErrorCode(), c.code);
        EXPECT_EQ(engine_.AudioLength(), c.audioLength);
        EXPECT_EQ(engine_.FoundBits(), c.foundBits);
    }
}

TEST_F(LocateTest, FailureKeepsThePreviousFirstFrameOffset) {
    // A success first gives the offset a value worth keeping, 100 + 10 = 110.
    ASSERT_TRUE(Load(StreamBuilder().Id3v2(100).Frames(FrameSpec{}, 2).Bytes()));
    ASSERT_TRUE(engine_.LocateFirstFrame());
    ASSERT_EQ(engine_.FirstFrameOffset(), 110);
    // The second image is refused for its PCM format before a frame is looked for, so neither the
    // load nor the failed locating may reset the offset.
    ASSERT_TRUE(Load(WaveFile(ThreeFrames(), WaveLayout().Format(1))));
    EXPECT_FALSE(engine_.LocateFirstFrame());
    EXPECT_EQ(engine_.FirstFrameOffset(), 110);
}

} // namespace
