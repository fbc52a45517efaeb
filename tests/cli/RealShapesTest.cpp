// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliTestSupport.h"

#include "engine/FrameHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace velmora;
using namespace testsupport;
using namespace clitest;
using nlohmann::json;

namespace {

// Streams as real tools leave them: written by a streaming writer, joined
// with cat, cut with head, with junk or tags inside or at the end. Each goes
// through show, set of every frame, check and undo: every audio frame of
// every part takes the flags, no checksum breaks, and undo puts every byte
// back.
class RealShapesTest : public CliFixture {
  protected:
    void SetUp() override {
        CliFixture::SetUp();
        for (const char* tool : {"ffmpeg", "lame", "twolame", "eyeD3"}) {
            if (!ToolAvailable(tool)) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        source_ = dir_.Path("source.wav");
        Run({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=3",
             "-ac", "2", source_});
    }

    static void Run(const std::vector<std::string>& args) {
        ProcessOptions slow;
        slow.timeout = std::chrono::seconds(60);
        const ProcessResult run = RunProcess(args, slow);
        ASSERT_EQ(run.exitStatus, 0) << args.front() << ": " << run.err;
    }

    // A lame encoding of the source with the extra options.
    std::string Lame(const std::string& name, std::vector<std::string> options = {}) {
        const std::string path = dir_.Path(name);
        std::vector<std::string> args{"lame", "--quiet"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {source_, path});
        Run(args);
        return path;
    }
    // A cover picture and text in an ID3v2 tag, and an ID3v1 tag.
    void Tag(const std::string& path, const char* version) {
        const std::string picture = dir_.Path("cover.png");
        Run({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "testsrc=size=64x64:duration=0.04", "-frames:v", "1", picture});
        Run({"eyeD3", "--quiet", "--no-color", version, "--add-image", picture + ":FRONT_COVER",
             "-a", "Artist", "-t", "Title", path});
        Run({"eyeD3", "--quiet", "--no-color", "--to-v1.1", path});
    }
    // The audio frames of a healthy file, as check counts them.
    int64_t AudioFrames(const std::string& path) {
        const json line = json::parse(Cli({"check", "--json", path}).out);
        EXPECT_EQ(line["healthy"], true) << path;
        return line["audio_frames"].get<int64_t>();
    }
    // The frames whose CRC ffmpeg's decoder finds wrong.
    static int64_t FfmpegCrcErrors(const std::string& path) {
        const ProcessResult run = RunProcess({"ffmpeg", "-loglevel", "error", "-err_detect",
                                              "crccheck", "-i", path, "-f", "null", "-"});
        int64_t errors = 0;
        for (size_t at = run.err.find("CRC mismatch"); at != std::string::npos;
             at = run.err.find("CRC mismatch", at + 1)) {
            ++errors;
        }
        return errors;
    }
    // The bytes of an ID3v2 tag at the start of bytes, its footer included.
    static size_t Id3v2Size(const ByteVector& bytes) {
        const size_t size = (size_t{bytes[6]} << 21) | (size_t{bytes[7]} << 14) |
                            (size_t{bytes[8]} << 7) | bytes[9];
        return 10 + size + ((bytes[5] & 0x10) != 0 ? 10 : 0);
    }
    // Offset of the frame after the first count frames of a plain lame file.
    static int64_t FrameBoundary(const ByteVector& bytes, int count) {
        int64_t at = 0;
        for (int i = 0; i < count; ++i) {
            const FrameHeader::Bytes h{bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
            at += FrameHeader::FrameLength(h);
        }
        return at;
    }

    std::string source_;
};

// A syncsafe size, 7 bits a byte.
ByteVector Syncsafe(size_t size) {
    ByteVector bytes;
    for (int shift = 21; shift >= 0; shift -= 7) {
        bytes.push_back(static_cast<uint8_t>((size >> shift) & 0x7F));
    }
    return bytes;
}

// What unsynchronisation makes of bytes: a zero after every 0xFF that a
// zero or a byte of 0xE0 or more follows, and after a final 0xFF.
ByteVector Unsynchronised(const ByteVector& bytes) {
    ByteVector out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(bytes[i]);
        if (bytes[i] == 0xFF &&
            (i + 1 == bytes.size() || bytes[i + 1] == 0 || bytes[i + 1] >= 0xE0)) {
            out.push_back(0);
        }
    }
    return out;
}

// An ID3v2.4 tag holding a picture (bytes as they are), with a footer or
// unsynchronised.
ByteVector Id3v24Tag(const ByteVector& picture, bool footer, bool unsynchronised) {
    ByteVector data{0, 'i', 'm', 'a', 'g', 'e', '/', 'j', 'p', 'e', 'g', 0, 3, 0};
    data.insert(data.end(), picture.begin(), picture.end());
    if (unsynchronised) {
        data = Unsynchronised(data);
    }
    ByteVector frame{'A', 'P', 'I', 'C'};
    const ByteVector frameSize = Syncsafe(data.size());
    frame.insert(frame.end(), frameSize.begin(), frameSize.end());
    frame.insert(frame.end(), {0, static_cast<uint8_t>(unsynchronised ? 0x02 : 0)});
    frame.insert(frame.end(), data.begin(), data.end());
    const uint8_t flags = (unsynchronised ? 0x80 : 0) | (footer ? 0x10 : 0);
    ByteVector tag{'I', 'D', '3', 4, 0, flags};
    const ByteVector size = Syncsafe(frame.size());
    tag.insert(tag.end(), size.begin(), size.end());
    tag.insert(tag.end(), frame.begin(), frame.end());
    if (footer) {
        tag.insert(tag.end(), {'3', 'D', 'I', 4, 0, flags});
        tag.insert(tag.end(), size.begin(), size.end());
    }
    return tag;
}

struct Shape {
    const char* name;
    std::string path;
    int64_t audioFrames = 0; // of its parts, each alone
    size_t gaps = 0;
    const char* walkEnd = "audio_end";
    bool crc = false; // frames carry CRCs, which ffmpeg checks
};

TEST_F(RealShapesTest, EveryAudioFrameOfEveryShapeTakesTheFlagsAndUndoPutsThemBack) {
    std::vector<Shape> shapes;
    {
        // ffmpeg writing MP3 in WAVE to a pipe leaves both sizes 0xFFFFFFFF.
        const std::string streamed = dir_.Path("streamed.wav");
        Run({"sh", "-c",
             "ffmpeg -loglevel error -i '" + source_ +
                 "' -c:a libmp3lame -fflags +bitexact -map_metadata -1 -f wav - > '" + streamed +
                 "'"});
        const std::string plain = dir_.Path("plain.mp3");
        Run({"ffmpeg", "-loglevel", "error", "-i", streamed, "-c:a", "copy", plain});
        const int64_t frames = AudioFrames(plain);
        shapes.push_back({"WAVE data size 0xFFFFFFFF", streamed, frames});
        ByteVector zero = ReadFile(streamed);
        const auto data = std::search(zero.begin(), zero.end(), "data", "data" + 4) - zero.begin();
        std::fill_n(zero.begin() + data + 4, 4, 0);
        shapes.push_back({"WAVE data size 0", dir_.Write("zero.wav", zero), frames});
    }
    {
        const std::string clean = Lame("clean.mp3", {"-b", "128", "-p"});
        ByteVector junk = ReadFile(clean);
        const int64_t boundary = FrameBoundary(junk, 40);
        junk.insert(junk.begin() + boundary, 96, 0x55);
        shapes.push_back({"96 bytes at a frame boundary", dir_.Write("junk.mp3", junk),
                          AudioFrames(clean), 1, "audio_end", true});
        ByteVector cut = ReadFile(clean);
        cut.resize(cut.size() - 200);
        shapes.push_back({"cut inside its last frame (head -c)", dir_.Write("cut.mp3", cut),
                          AudioFrames(clean), 0, "cut_short", true});
        ByteVector ape = ReadFile(clean);
        const ByteVector tag = StreamBuilder().Ape(ByteVector(300, 'a')).Id3v1().Bytes();
        ape.insert(ape.end(), tag.begin(), tag.end());
        shapes.push_back({"APE tag and ID3v1 at the end", dir_.Write("ape.mp3", ape),
                          AudioFrames(clean), 0, "audio_end", true});
    }
    {
        // Each part keeps its own tags and Info frame, whose LAME CRCs
        // describe that part's music.
        const std::string first = Lame("first.mp3", {"-V", "4"});
        const std::string second = Lame("second.mp3", {"-b", "96", "-p"});
        const int64_t frames = AudioFrames(first) + AudioFrames(second);
        Tag(first, "--to-v2.3");
        Tag(second, "--to-v2.3");
        const std::string joined = dir_.Path("joined.mp3");
        Run({"sh", "-c", "cat '" + first + "' '" + second + "' > '" + joined + "'"});
        shapes.push_back({"two tagged files joined with cat", joined, frames, 1});
    }
    {
        const std::string nohist = Lame("nohist.mp3", {"--nohist", "-p"});
        shapes.push_back({"lame --nohist", nohist, AudioFrames(nohist), 0, "audio_end", true});
        const std::string v24 = Lame("v24.mp3", {"-b", "160"});
        const int64_t frames = AudioFrames(v24);
        Tag(v24, "--to-v2.4");
        shapes.push_back({"ID3v2.4 tag with a picture", v24, frames});
    }

    {
        // Refused before, though every player reads them.
        const std::string listed = dir_.Path("list.wav");
        Run({"ffmpeg", "-loglevel", "error", "-i", source_, "-c:a", "libmp3lame", "-f", "wav",
             listed});
        const std::string plain = dir_.Path("list.mp3");
        Run({"ffmpeg", "-loglevel", "error", "-i", listed, "-c:a", "copy", plain});
        shapes.push_back(
            {"ffmpeg's MP3 in WAVE, a LIST chunk before the data", listed, AudioFrames(plain)});
        const std::string layer2 = dir_.Path("layer2.mp2");
        Run({"twolame", "--quiet", "-p", "-b", "192", source_, layer2});
        const std::string wrapped = dir_.Path("layer2.wav");
        Run({"ffmpeg", "-loglevel", "error", "-i", layer2, "-c:a", "copy", "-f", "wav", wrapped});
        shapes.push_back({"MP2 in WAVE (format tag 0x50), with CRCs", wrapped, AudioFrames(layer2),
                          0, "audio_end", true});

        const std::string clean = Lame("tagged.mp3", {"-b", "128", "-p"});
        const int64_t frames = AudioFrames(clean);
        const ByteVector audio = ReadFile(clean);
        Tag(clean, "--to-v2.3");
        const ByteVector tagged = ReadFile(clean);
        const size_t tagEnd = Id3v2Size(tagged);
        ByteVector padded = tagged;
        padded.insert(padded.begin() + static_cast<std::ptrdiff_t>(tagEnd), 2048, 0);
        shapes.push_back({"zero padding after the ID3v2 tag", dir_.Write("padded.mp3", padded),
                          frames, 0, "audio_end", true});
        ByteVector twice = tagged;
        twice.insert(twice.begin(), tagged.begin(),
                     tagged.begin() + static_cast<std::ptrdiff_t>(tagEnd));
        shapes.push_back({"two ID3v2 tags in a row", dir_.Write("twice.mp3", twice), frames, 0,
                          "audio_end", true});
        ByteVector stray = audio;
        stray.insert(stray.begin(), 0x42);
        shapes.push_back({"one stray byte before the first frame", dir_.Write("stray.mp3", stray),
                          frames, 1, "audio_end", true});
        // The picture holds frames: the tag is stepped over, not searched.
        const ByteVector picture(audio.begin(), audio.begin() + 5000);
        ByteVector footer = Id3v24Tag(picture, true, false);
        footer.insert(footer.end(), audio.begin(), audio.end());
        shapes.push_back(
            {"an ID3v2 footer", dir_.Write("footer.mp3", footer), frames, 0, "audio_end", true});
        ByteVector unsynchronised = Id3v24Tag(picture, false, true);
        unsynchronised.insert(unsynchronised.end(), audio.begin(), audio.end());
        shapes.push_back({"an ID3v2.4 tag with unsynchronisation",
                          dir_.Write("unsync.mp3", unsynchronised), frames, 0, "audio_end", true});
    }
    {
        // Other encoders: shine writes no LAME tag; no encoder Debian ships
        // writes a VBRI tag, so one is put before a VBR stream lame wrote
        // without its own tag frame.
        const std::string shine = dir_.Path("shine.mp3");
        Run({"ffmpeg", "-loglevel", "error", "-i", source_, "-c:a", "libshine", shine});
        shapes.push_back({"another encoder (shine)", shine, AudioFrames(shine)});
        const std::string vbr = Lame("vbr.mp3", {"-V", "2", "-t"});
        const int64_t frames = AudioFrames(vbr);
        const ByteVector stream = ReadFile(vbr);
        testsupport::FrameSpec spec; // MPEG-1 Layer III, 128 kbit/s, 44100 Hz, as lame's
        spec.original = 1;
        spec.channelMode = stream[3] >> 6;
        ByteVector vbri = testsupport::MakeFrame(spec);
        std::fill(vbri.begin() + 4, vbri.end(), 0);
        std::memcpy(vbri.data() + 36, "VBRI\0\x01\0\0\0\x4B", 10);
        vbri.insert(vbri.end(), stream.begin(), stream.end());
        shapes.push_back({"VBR with a VBRI tag frame", dir_.Write("vbri.mp3", vbri), frames});
        // ffmpeg decodes no free format, so only the walk is checked.
        const std::string free = Lame("free.mp3", {"--freeformat", "-b", "320"});
        shapes.push_back({"lame --freeformat", free, AudioFrames(free)});
    }

    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const ByteVector before = ReadFile(shape.path);
        const json checkedBefore = json::parse(Cli({"check", "--json", shape.path}).out);
        const ProcessResult shown = Cli({"show", shape.path});
        const ProcessResult set = Cli({"set", "--json", "--copyright", "1", "--original", "0",
                                       "--emphasis", "50/15", shape.path});
        const json checked = json::parse(Cli({"check", "--json", shape.path}).out);

        EXPECT_EQ(shown.exitStatus, 0) << shown.err;
        ASSERT_EQ(set.exitStatus, 0) << set.out << set.err;
        const json written = json::parse(set.out);
        // The tag frame that opens a stream is written too.
        EXPECT_GE(written["frames_changed"], shape.audioFrames);
        // Every checksum written is counted: each frame CRC, and the LAME
        // tag's two CRCs where they can be followed.
        if (shape.gaps == 0) {
            const int64_t lameFields = (checkedBefore["lame_tag_crc"] != "absent" ? 1 : 0) +
                                       (checkedBefore["lame_music_crc"] == "valid" ? 1 : 0);
            EXPECT_EQ(written["checksums_updated"],
                      checkedBefore["crc"]["protected"].get<int64_t>() + lameFields);
        }
        EXPECT_EQ(written["gaps"].size(), shape.gaps);
        EXPECT_EQ(checked["audio_frames"], shape.audioFrames);
        EXPECT_EQ(checked["counts"]["copyright"], (json{0, shape.audioFrames}));
        EXPECT_EQ(checked["counts"]["original"], (json{shape.audioFrames, 0}));
        EXPECT_EQ(checked["counts"]["emphasis"], (json{0, shape.audioFrames, 0, 0}));
        EXPECT_EQ(checked["crc"]["invalid"], 0);
        EXPECT_EQ(checked["walk_end"], shape.walkEnd);
        EXPECT_EQ(checked["gaps"].size(), shape.gaps);
        // The set adds no fault: the LAME tag's CRCs hold as they held (junk
        // inside the music breaks its music CRC before any set).
        EXPECT_EQ(checked["faults"], checkedBefore["faults"]);
        EXPECT_EQ(checked["lame_tag_crc"], checkedBefore["lame_tag_crc"]);
        EXPECT_EQ(checked["lame_music_crc"], checkedBefore["lame_music_crc"]);
        if (shape.crc) {
            EXPECT_EQ(FfmpegCrcErrors(shape.path), 0);
        }

        const ProcessResult undo = Cli({"undo", "-q"});
        EXPECT_EQ(undo.exitStatus, 0) << undo.err;
        EXPECT_TRUE(ReadFile(shape.path) == before) << "undo did not put every byte back";
    }
}

// Refused honestly, and left as they were.
TEST_F(RealShapesTest, AnAacStreamIsNoMpegAudio) {
    const std::string aac = dir_.Path("song.aac");
    Run({"ffmpeg", "-loglevel", "error", "-i", source_, "-c:a", "aac", "-f", "adts", aac});
    const ByteVector before = ReadFile(aac);

    for (const char* command : {"show", "check", "set"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args{command};
        if (std::strcmp(command, "set") == 0) {
            args.insert(args.end(), {"--copyright", "1"});
        }
        args.push_back(aac);
        const ProcessResult run = Cli(args);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find(": not MPEG audio: "), std::string::npos) << run.err;
    }
    EXPECT_TRUE(ReadFile(aac) == before);
}

} // namespace
