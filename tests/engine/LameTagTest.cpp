// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/LameTag.h"
#include "engine/ArcCrc16.h"
#include "engine/FrameCrc.h"
#include "tests/engine/EngineFixture.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace velmora;

namespace {

using testsupport::ByteVector;
using testsupport::FrameSpec;

// CRC-16/ARC bit by bit.
uint16_t ReferenceArc(const uint8_t* data, size_t n, uint16_t crc = 0) {
    // This is the reflected form: a byte enters at the low end, and a 1 bit shifted out folds in
    // 0xA001. From crc 0 the single byte 0x01 gives 0xC0C1. Passing an earlier result as crc
    // continues that run over the next bytes.
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) != 0 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001)
                                 : static_cast<uint16_t>(crc >> 1);
        }
    }
    return crc;
}

// The CRC fields are stored high byte first: bytes 0x12 0x34 read as 0x1234. The caller must keep
// at + 1 inside the vector.
uint16_t Field16(const ByteVector& bytes, size_t at) {
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

void Put16(ByteVector& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

// High byte first as well: i = 0 shifts by 24 and i = 3 by 0, so 834 is stored as 00 00 03 42.
void Put32(ByteVector& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// 144 * 128000 / 44100 is 417.96, cut to 417 for a frame without a padding byte. The tests step
// from frame to frame by this constant.
constexpr size_t kLameFrameSize = 417; // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz
// The 4 header bytes come first, hence 36. The tag stands here in a protected frame too;
// MakeLameStream does not move it for the two CRC bytes.
constexpr size_t kTagAt = 36;          // after the 32 bytes of stereo side information
// Counted in bits: the last two header bytes (16) and the side information (256). The flag bytes
// are among them, so changing a flag makes a protected frame's CRC stale.
constexpr int kCovered = 16 + 256;

// An encoder's stream: an "Info" frame whose LAME extension holds the music
// length and both CRCs, then music frames, each frame protected or not.
struct LameStream {
    ByteVector bytes;
    size_t start = 0;     // the tag frame
    size_t extension = 0; // absolute
    // One past the last music frame, so an ID3v1 tag that follows stays outside the music CRC.
    size_t musicEnd = 0;

    // With all four Xing fields and nothing before the tag frame, extension is 156, which puts the
    // music CRC at 188 and the tag CRC at 190.
    size_t MusicCrcAt() const { return extension + 32; }
    size_t TagCrcAt() const { return extension + 34; }

    // Computed from bytes as they stand now, not from the stored field. That lets a test put a
    // written image into bytes and ask what the field ought to hold.
    uint16_t MusicCrc() const {
        return ReferenceArc(bytes.data() + start + kLameFrameSize,
                            musicEnd - start - kLameFrameSize);
    }
    // The range runs up to the tag CRC field and so takes in the music CRC stored just before it.
    // A new music CRC therefore changes this value as well.
    uint16_t TagCrc() const { return ReferenceArc(bytes.data() + start, TagCrcAt() - start); }
};

// Bytes 0 to 5, the header and the CRC field, keep what MakeFrame gave. The rest is a pattern that
// differs with index, so frames are distinguishable; the remainder stays below 251, so no 0xFF in
// it can pass for a frame sync.
ByteVector Frame(bool crc, int index) {
    FrameSpec spec;
    spec.crc = crc;
    spec.channelMode = 1;
    spec.original = 1;
    ByteVector frame = testsupport::MakeFrame(spec);
    for (size_t i = 6; i < frame.size(); ++i) {
        frame[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(index) * 13) % 251);
    }
    return frame;
}

// The header itself decides: for an unprotected frame bytes 4 and 5 are ordinary content and stay
// as they are. The header must be in place before this is called.
void ProtectFrame(ByteVector& bytes, size_t at) {
    const std::span<const uint8_t> frame(bytes.data() + at, kLameFrameSize);
    if (FrameHeader::Protected({frame[0], frame[1], frame[2], frame[3]})) {
        Put16(bytes, at + 4, FrameCrc::Compute(frame, kCovered));
    }
}

// Builds the layout first and the checksums last, since each checksum covers bytes that must be
// final by then. The result holds musicFrames + 1 frames, the tag frame being the extra one.
LameStream MakeLameStream(bool crc, int musicFrames, uint32_t xingFlags = 0x0F,
                          const char* kind = "Info", int id3v2Size = 0, bool id3v1 = false) {
    testsupport::StreamBuilder builder;
    if (id3v2Size > 0) {
        builder.Id3v2(id3v2Size);
    }
    LameStream s;
    s.start = builder.Size();
    ByteVector tag(kLameFrameSize, 0);
    const ByteVector header = Frame(crc, 0);
    // Just the 4 header bytes are taken over; the tag frame is zero elsewhere until the fields
    // below are filled in.
    std::copy(header.begin(), header.begin() + 4, tag.begin());
    std::memcpy(&tag[kTagAt], kind, 4);
    Put32(tag, kTagAt + 4, xingFlags);
    size_t extension = kTagAt + 8;
    // Each flag announces an optional field, 100 bytes for the table of contents (4) and 4 bytes
    // for the others. With 0x03 the extension begins 8 + 4 + 4 = 16 bytes after the tag id, with
    // 0x0F 120 bytes after it.
    for (uint32_t flag : {1u, 2u, 4u, 8u}) {
        if ((xingFlags & flag) != 0) {
            extension += flag == 4 ? 100 : 4;
        }
    }
    std::memcpy(&tag[extension], "LAME3.100", 9);
    // The stored music length counts the tag frame too: 5 music frames give 417 * 6 = 2502.
    Put32(tag, extension + 28, static_cast<uint32_t>(kLameFrameSize * (musicFrames + 1)));
    builder.Raw(tag);
    for (int i = 1; i <= musicFrames; ++i) {
        builder.Raw(Frame(crc, i));
    }
    // Taken before the ID3v1 tag is added, or the music CRC would run over that tag.
    s.musicEnd = builder.Size();
    if (id3v1) {
        builder.Id3v1();
    }
    s.bytes = builder.Bytes();
    s.extension = s.start + extension;
    // From 0, so the tag frame is protected as well. Frame CRCs lie inside the ranges of the two
    // checksums below and have to be written before them.
    for (int i = 0; i <= musicFrames; ++i) {
        ProtectFrame(s.bytes, s.start + kLameFrameSize * static_cast<size_t>(i));
    }
    // The music CRC goes in before the tag CRC, whose range includes it; swapped, the tag CRC
    // would be wrong from the start.
    Put16(s.bytes, s.MusicCrcAt(), s.MusicCrc());
    Put16(s.bytes, s.TagCrcAt(), s.TagCrc());
    return s;
}

TEST(ArcCrc16Test, TableDrivenAndZeroFactorsMatchBitByBit) {
    // Short runs go through tables, long ones are folded 64 bytes at a time:
    // every length and alignment around those steps, and one long run.
    ByteVector data(70000);
    // The multiplication scatters the index over the high bits, so neighbouring bytes differ
    // without a random source and a failure can be repeated.
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    }
    // The portable path is checked as well: this processor may take the other.
    for (auto update : {&ArcCrc16::Update, &ArcCrc16::UpdatePortable}) {
        // The start value is not 0 on purpose: from 0, leading zero bytes leave the CRC at 0, and
        // a skipped or doubled one would go unnoticed.
        for (size_t offset = 0; offset < 8; ++offset) {
            for (size_t n = 0; n <= 300; ++n) {
                ASSERT_EQ(update(0x1D0F, {data.data() + offset, n}),
                          ReferenceArc(data.data() + offset, n, 0x1D0F))
                    << offset << " " << n;
            }
        }
        EXPECT_EQ(update(0x1D0F, data), ReferenceArc(data.data(), data.size(), 0x1D0F));
    }
    const ByteVector zeros(70000, 0);
    // Multiplying by the factor for n must equal feeding n zero bytes. 0 checks that the factor
    // leaves the CRC alone, 7 to 9 the step around eight, and 417 and 418 a frame's length and one
    // more.
    for (size_t n : {0, 1, 7, 8, 9, 417, 418, 65536, 69999}) {
        EXPECT_EQ(ArcCrc16::Multiply(ArcCrc16::ZeroBytesFactor(static_cast<int64_t>(n)), 0xBEEF),
                  ReferenceArc(zeros.data(), n, 0xBEEF))
            << n;
    }
}

TEST(LameTagTest, FindsTheExtensionBehindTheXingFields) {
    struct Case {
        uint32_t flags;
        size_t extension; // from the tag id
    };
    // The offsets are 8 for id and flags plus the fields present: 0x07 gives 8 + 4 + 4 + 100 =
    // 116, 0x0B gives 8 + 4 + 4 + 4 = 20.
    for (const Case& c :
         {Case{0x0F, 120}, Case{0x00, 8}, Case{0x01, 12}, Case{0x07, 116}, Case{0x0B, 20}}) {
        const LameStream s = MakeLameStream(false, 2, c.flags, "Xing");
        const auto layout = LameTag::Find(s.bytes, 0, static_cast<int32_t>(s.bytes.size()));
        ASSERT_TRUE(layout.has_value()) << c.flags;
        EXPECT_EQ(layout->musicCrcOffset, static_cast<int32_t>(kTagAt + c.extension + 32));
        EXPECT_EQ(layout->tagCrcOffset, static_cast<int32_t>(kTagAt + c.extension + 34));
        EXPECT_EQ(layout->musicStart, static_cast<int32_t>(kLameFrameSize));
        // One tag frame and two music frames, 1251 bytes, which is also the length stored in the
        // extension.
        EXPECT_EQ(layout->musicEnd, static_cast<int32_t>(3 * kLameFrameSize));
    }
}

TEST(LameTagTest, NoExtensionWhereItCannotBe) {
    LameStream vbri = MakeLameStream(false, 1);
    std::memcpy(&vbri.bytes[kTagAt], "VBRI", 4);
    LameStream noText = MakeLameStream(false, 1);
    noText.bytes[noText.extension] = 0;
    const LameStream overrun = MakeLameStream(false, 1, 0x0F);
    // Holds a reference to the bytes, so the streams above must outlive the array.
    struct Case {
        const char* what;
        const ByteVector& bytes;
        int32_t audioEnd;
    };
    // The last case ends the audio at extension + 35. The tag CRC takes bytes 34 and 35, so just
    // its second byte is outside, the narrowest way to miss.
    const Case cases[] = {
        {"VBRI tag", vbri.bytes, static_cast<int32_t>(vbri.bytes.size())},
        {"no encoder text", noText.bytes, static_cast<int32_t>(noText.bytes.size())},
        {"audio ends inside the extension", overrun.bytes,
         static_cast<int32_t>(overrun.extension + 35)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(LameTag::Find(c.bytes, 0, c.audioEnd).has_value()) << c.what;
    }
    // A music length that does not fit the image leaves the music range unknown.
    LameStream longMusic = MakeLameStream(false, 1);
    // 1251 bytes are claimed where the image has 834. The extension is still found; an end of 0
    // stands for the unknown range.
    Put32(longMusic.bytes, longMusic.extension + 28, 3 * kLameFrameSize);
    const auto layout =
        LameTag::Find(longMusic.bytes, 0, static_cast<int32_t>(longMusic.bytes.size()));
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->musicEnd, 0);
}

// from's bytes in [begin, end), base's elsewhere: what a write of from over
// base leaves when cut short.
ByteVector Mixed(const ByteVector& base, const ByteVector& from, size_t begin, size_t end) {
    // Both images need the same length, since the range is used with the same offsets in each.
    ByteVector bytes = base;
    std::copy(from.begin() + static_cast<std::ptrdiff_t>(begin),
              from.begin() + static_cast<std::ptrdiff_t>(end),
              bytes.begin() + static_cast<std::ptrdiff_t>(begin));
    return bytes;
}

class LameTagEngineTest : public EngineFixture {
  protected:
    // Offsets where a write may change bytes: header flag bytes and frame CRC
    // fields of every frame, and the two CRC fields of the extension.
    static std::set<size_t> Writable(const LameStream& s) {
        std::set<size_t> writable{s.MusicCrcAt(), s.MusicCrcAt() + 1, s.TagCrcAt(),
                                  s.TagCrcAt() + 1};
        // Stops at musicEnd, so bytes of a trailing ID3v1 tag count as not writable; starting at
        // s.start does the same for an ID3v2 tag.
        for (size_t at = s.start; at < s.musicEnd; at += kLameFrameSize) {
            writable.insert({at + 2, at + 3, at + 4, at + 5});
        }
        return writable;
    }

    static void ExpectOnlyWritableChanged(const LameStream& s, const ByteVector& after) {
        const std::set<size_t> writable = Writable(s);
        // The length is settled first, because the loop indexes both images by the same i.
        ASSERT_EQ(after.size(), s.bytes.size());
        for (size_t i = 0; i < after.size(); ++i) {
            if (writable.count(i) == 0) {
                ASSERT_EQ(after[i], s.bytes[i]) << "byte " << i;
            }
        }
    }

    // ReadHeader comes before the setters, so flags not set here keep the values read. The offsets
    // in the result are copied from before, which holds because a write keeps the image's size.
    // EXPECT is used since ASSERT cannot leave a function that returns a value.
    LameStream Written(const LameStream& before, bool allFrames) {
        EXPECT_TRUE(Load(before.bytes));
        EXPECT_TRUE(engine_.ReadHeader());
        EXPECT_TRUE(engine_.SetCopyright(1));
        EXPECT_TRUE(engine_.SetEmphasis(1));
        EXPECT_TRUE(allFrames ? engine_.WriteAllHeaders() : engine_.WriteFirstHeader());
        LameStream after = before;
        after.bytes = Image();
        return after;
    }
};

TEST_F(LameTagEngineTest, BothCrcsStayValidThroughAnAllFramesWrite) {
    struct Case {
        const char* what;
        LameStream stream;
    };
    const Case cases[] = {
        {"unprotected", MakeLameStream(false, 5)},
        {"protected", MakeLameStream(true, 5)},
        {"Xing without TOC, between ID3v2 and ID3v1 tags",
         MakeLameStream(false, 4, 0x03, "Xing", 300, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LameStream after = Written(c.stream, true);
        // Without this check a write that did nothing would satisfy the two comparisons that
        // follow, as both CRCs were valid before.
        EXPECT_NE(Field16(after.bytes, after.MusicCrcAt()),
                  Field16(c.stream.bytes, after.MusicCrcAt()));
        EXPECT_EQ(Field16(after.bytes, after.MusicCrcAt()), after.MusicCrc());
        EXPECT_EQ(Field16(after.bytes, after.TagCrcAt()), after.TagCrc());
        for (size_t at = after.start; at < after.musicEnd; at += kLameFrameSize) {
            EXPECT_EQ(after.bytes[at + 3] & 0x09, 0x09) << "frame at " << at;
        }
        ExpectOnlyWritableChanged(c.stream, after.bytes);
    }
}

TEST_F(LameTagEngineTest, FirstFrameWriteRenewsTheTagCrcAlone) {
    const LameStream before = MakeLameStream(true, 3);
    const LameStream after = Written(before, false);
    EXPECT_EQ(Field16(after.bytes, after.TagCrcAt()), after.TagCrc());
    EXPECT_NE(Field16(after.bytes, after.TagCrcAt()), Field16(before.bytes, after.TagCrcAt()));
    // The music CRC starts after the tag frame, so a write to that frame leaves it valid, whereas
    // the tag CRC covers the changed header.
    EXPECT_EQ(Field16(after.bytes, after.MusicCrcAt()), Field16(before.bytes, after.MusicCrcAt()));
    EXPECT_TRUE(std::equal(after.bytes.begin() + kLameFrameSize, after.bytes.end(),
                           before.bytes.begin() + kLameFrameSize));
}

TEST_F(LameTagEngineTest, CrcsThatWereWrongStayExactlyAsWrong) {
    LameStream wrongTag = MakeLameStream(false, 3);
    // TagCrc does not read the field it is compared with, so it still gives the right value after
    // the field is spoiled.
    Put16(wrongTag.bytes, wrongTag.TagCrcAt(), wrongTag.TagCrc() ^ 0x0100);
    const LameStream afterTag = Written(wrongTag, true);
    // The expected value comes from wrongTag, the stream before the write: a tag CRC that did not
    // match is left at its stored value, while the valid music CRC is renewed.
    EXPECT_EQ(Field16(afterTag.bytes, afterTag.TagCrcAt()), wrongTag.TagCrc() ^ 0x0100);
    EXPECT_EQ(Field16(afterTag.bytes, afterTag.MusicCrcAt()), afterTag.MusicCrc());

    LameStream wrongMusic = MakeLameStream(false, 3);
    Put16(wrongMusic.bytes, wrongMusic.MusicCrcAt(), wrongMusic.MusicCrc() ^ 0x0001);
    // The tag CRC is made again over the spoiled music CRC, so that one checksum alone is wrong.
    Put16(wrongMusic.bytes, wrongMusic.TagCrcAt(), wrongMusic.TagCrc());
    const LameStream afterMusic = Written(wrongMusic, true);
    // Here the value is moved along instead: it differs from the new correct CRC by the same bit
    // 0x0001 as it did from the old one.
    EXPECT_EQ(Field16(afterMusic.bytes, afterMusic.MusicCrcAt()), afterMusic.MusicCrc() ^ 0x0001);
    EXPECT_EQ(Field16(afterMusic.bytes, afterMusic.TagCrcAt()), afterMusic.TagCrc());
}

TEST_F(LameTagEngineTest, NothingChangesWhenTheFlagsAlreadyHold) {
    const LameStream before = MakeLameStream(true, 3);
    ASSERT_TRUE(Load(before.bytes));
    ASSERT_TRUE(engine_.ReadHeader());
    // MakeLameStream already sets original in each frame, so this asks for what is there.
    ASSERT_TRUE(engine_.SetOriginal(1));
    ASSERT_TRUE(engine_.WriteAllHeaders());
    EXPECT_EQ(Image(), before.bytes);
}

// A rewrite cut short by a kill (a prefix of its writes, in file order, a
// header perhaps torn between its bytes) or by a power loss (any of its pages)
// is completed byte for byte by running it again.
TEST_F(LameTagEngineTest, RunningAnInterruptedRewriteAgainCompletesIt) {
    for (const bool crc : {false, true}) {
        const LameStream before = MakeLameStream(crc, 6);
        const ByteVector complete = Written(before, true).bytes;
        const size_t tag = before.start;
        const size_t music = tag + kLameFrameSize;
        // The start of the fourth music frame, 1668 bytes after the tag frame. A cut at + 4 falls
        // between its header and its CRC field, one at + 3 between header bytes 2 and 3.
        const size_t middle = music + 3 * kLameFrameSize;
        auto mixed = [&](size_t from, size_t to) {
            return Mixed(before.bytes, complete, from, to);
        };
        struct Case {
            const char* what;
            ByteVector bytes;
        };
        const Case cases[] = {
            {"the tag frame's header alone", mixed(tag, tag + 4)},
            {"the tag frame's header torn between its flag bytes", mixed(tag, tag + 3)},
            {"the tag frame but its tag CRC", mixed(tag, before.TagCrcAt())},
            {"the tag frame", mixed(tag, music)},
            {"half the music", mixed(tag, middle + 4)},
            {"a music header torn between its flag bytes", mixed(tag, middle + 3)},
            {"the music, not the tag frame", mixed(music, complete.size())},
            {"half the music, not the tag frame", mixed(music, middle)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (crc ? ", protected" : ""));
            LameStream interrupted = before;
            interrupted.bytes = c.bytes;
            // The flags are asked for again on a mixture of old and new frames, and the image must
            // equal that of the uninterrupted run, checksums included.
            EXPECT_EQ(Written(interrupted, true).bytes, complete);
        }
    }
}

// Writing back the flags a rewrite found (undo) gives the bytes before it
// exactly, checksums included, also where the rewrite or the write back was
// cut short: both write in file order, or lose any of their pages.
TEST_F(LameTagEngineTest, WritingTheOldFlagsBackGivesTheBytesBeforeTheRewrite) {
    for (const bool crc : {false, true}) {
        const LameStream before = MakeLameStream(crc, 6);
        const ByteVector complete = Written(before, true).bytes;
        // 7 is the tag frame and 6 music frames, and 0x04 is the original bit of header byte 3.
        const std::vector<FlagRun> runs{{7, 0x04}}; // original, as every frame was
        const AskedFlags asked{0x0B, 0x09};         // copyright 1, emphasis 1, as Written asks
        const size_t tag = before.start;
        const size_t music = tag + kLameFrameSize;
        const size_t middle = music + 3 * kLameFrameSize;
        struct Case {
            const char* what;
            ByteVector bytes;
        };
        // For a cut in the rewrite the new bytes are laid over the old image. For a cut in the
        // write back the arguments change places, and old bytes are laid over the complete one.
        const Case cases[] = {
            {"the rewrite whole", complete},
            {"the rewrite cut short in a header", Mixed(before.bytes, complete, tag, middle + 3)},
            {"the rewrite cut short between a header and its CRC",
             Mixed(before.bytes, complete, tag, middle + 4)},
            {"the rewrite's music, not its tag frame",
             Mixed(before.bytes, complete, music, complete.size())},
            {"the write back cut short after the tag frame",
             Mixed(complete, before.bytes, tag, music)},
            {"the write back cut short in a header",
             Mixed(complete, before.bytes, tag, middle + 3)},
            {"the write back's music, not its tag frame",
             Mixed(complete, before.bytes, music, complete.size())},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (crc ? ", protected" : ""));
            ASSERT_TRUE(Load(c.bytes));
            ASSERT_TRUE(engine_.ReadHeader());
            EXPECT_TRUE(engine_.WriteFrameFlags(runs, asked, true));
            // Compared with the stream before the rewrite, so a CRC that is merely valid for
            // different bytes does not pass.
            EXPECT_EQ(Image(), before.bytes);
        }
    }
}

} // namespace
