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
        for (const char* tool : {"ffmpeg", "lame", "eyeD3"}) {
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
