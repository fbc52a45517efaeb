// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace velmora;
using namespace testsupport;
using namespace clitest;
using nlohmann::json;

namespace {

// Runs the program's check command on generated and encoded files and compares exit status, text
// lines and JSON with faults planted at known places. Encode supplies real lame streams with an
// Info tag, which the builder streams lack, and tests that need them skip when the encoders are
// missing. Flip damages a single bit in a file. The set command is run beside check in places, to
// show that both see the same gaps. Most expected offsets follow from frames of 417 bytes.
class CheckTest : public CliFixture {
  protected:
    // A short lame encoding, with frame CRCs when protect is true; empty
    // when the encoders are not installed.
    std::string Encode(const std::string& name, bool protect) {
        // The callers take an empty path as the sign to skip their test.
        if (!ToolAvailable("ffmpeg") || !ToolAvailable("lame")) {
            return {};
        }
        const std::string source = dir_.Path(name + ".wav");
        RunProcess({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=2", "-ac", "2", source});
        // A constant 128 kbps, so that frame lengths stay close to those of the generated frames.
        std::vector<std::string> args{"lame", "--quiet", "-b", "128"};
        if (protect) {
            args.push_back("-p");
        }
        const std::string path = dir_.Path(name);
        args.insert(args.end(), {source, path});
        RunProcess(args);
        std::filesystem::remove(source);
        return path;
    }

    static void Flip(const std::string& path, size_t offset) {
        ByteVector bytes = ReadFile(path);
        // Flipping one bit is sure to change a CRC; at() throws if the file is shorter than
        // expected.
        bytes.at(offset) ^= 0x10;
        WriteBytes(path, bytes);
    }
};

TEST_F(CheckTest, AHealthyLibraryPassesAndTheFlagsOfEveryFrameAreCounted) {
    const std::string plain = Plain("plain.mp3", 5);
    const std::string lame = Encode("lame.mp3", true);
    if (lame.empty()) {
        GTEST_SKIP() << "ffmpeg and lame are needed";
    }

    const ProcessResult run = Cli({"check", plain, lame});
    const ProcessResult asJson = Cli({"check", "--json", lame});

    EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    // Players do not hear a tag frame, so the text counts differ by file: this one has none and
    // shows all 5 frames.
    EXPECT_EQ(lines[0], plain + ": OK; 5 frames; private No; original Yes; copyright No; "
                                "emphasis None");
    EXPECT_NE(lines[1].find("(Info tag frame first)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("LAME tag CRC valid, music CRC valid"), std::string::npos);
    const json line = json::parse(asJson.out);
    EXPECT_EQ(line["healthy"], true);
    EXPECT_EQ(line["tag_frame"], "Info");
    // The CRC counts include the Info frame, while audio_frames below is one less because it
    // leaves that frame out.
    EXPECT_EQ(line["crc"]["protected"], line["frames"]);
    EXPECT_EQ(line["crc"]["valid"], line["frames"]);
    EXPECT_EQ(line["audio_frames"], line["frames"].get<int>() - 1);
    // Counts are indexed by the flag's value: none with original 0, all audio frames with original
    // 1.
    EXPECT_EQ(line["counts"]["original"], (json{0, line["audio_frames"]}));
    EXPECT_EQ(line["walk_end"], "audio_end");
}

TEST_F(CheckTest, MixedFlagsBadChecksumsAndABrokenStreamAreFound) {
    const std::string lame = Encode("lame.mp3", true);
    if (lame.empty()) {
        GTEST_SKIP() << "ffmpeg and lame are needed";
    }
    const std::string mixed =
        dir_.Write("mixed.mp3", StreamBuilder().Frames(Frame(1), 2).Frames(Frame(0), 1).Bytes());
    ByteVector gap = StreamBuilder().Frames(Frame(), 2).Bytes();
    // One stray byte after two frames puts the gap at 2 * 417 = 834.
    gap.push_back(0);
    const ByteVector more = StreamBuilder().Frames(Frame(), 2).Bytes();
    gap.insert(gap.end(), more.begin(), more.end());
    const std::string broken = dir_.Write("broken.mp3", gap);
    const std::string badCrc = dir_.Path("badcrc.mp3");
    // Damages a copy, because the undamaged encoding is still needed for the quiet run.
    std::filesystem::copy_file(lame, badCrc);
    const json layout = json::parse(Cli({"show", "--json", lame}).out);
    // The third frame's CRC field; the LAME music CRC covers it too.
    const std::string walk = Cli({"check", "--json", lame}).out;
    ASSERT_FALSE(walk.empty());
    // 3 * 417 + 4 = 1255 skips the Info frame, two audio frames and the 4-byte header, and lands
    // in the CRC field that follows it.
    Flip(badCrc, 3 * 417 + 4);

    const ProcessResult run = Cli({"check", mixed, broken});
    const ProcessResult crc = Cli({"check", "--json", badCrc});
    const ProcessResult quiet = Cli({"check", "-q", mixed, lame});

    EXPECT_EQ(run.exitStatus, 1);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], mixed + ": mixed flags; 3 frames; private No; original No 1, Yes 2; "
                                "copyright No; emphasis None");
    EXPECT_EQ(lines[1], broken + ": gaps; 4 frames; private No; original Yes; copyright No; "
                                 "emphasis None; 1 gap (1 byte), the first at byte 834");
    const json line = json::parse(crc.out);
    EXPECT_EQ(crc.exitStatus, 1);
    EXPECT_EQ(line["healthy"], false);
    // One flipped bit spoils one frame CRC and the music CRC over the audio. The tag CRC stays
    // valid because it covers only bytes of the Info frame.
    EXPECT_EQ(line["crc"]["invalid"], 1);
    EXPECT_EQ(line["lame_music_crc"], "invalid");
    EXPECT_EQ(line["lame_tag_crc"], "valid");
    EXPECT_EQ(Lines(quiet.out).size(), 1u) << "quiet prints only what is wrong";
    // The status tells of the one bad file even though a good one was checked after it.
    EXPECT_EQ(quiet.exitStatus, 1);
}

// Every fault with its frame, time and offset: a run of other flags, a bad
// frame CRC, junk inside the stream and a last frame cut short.
TEST_F(CheckTest, VerboseAndJsonSayWhereEachFaultIs) {
    const FrameSpec plain = WithFlags(0, 1, 0, 0);
    FrameSpec badCrc = plain;
    badCrc.crc = true; // its stored CRC is not the one its bits give
    // Frames 1 to 3 start at 0, 417 and 834, the run of two at 1251, and the bad CRC frame at
    // 2085. That frame ends at 2502, 96 bytes of junk follow, and frames 7 to 10 start at 2598,
    // 3015, 3432 and 3849.
    ByteVector bytes = StreamBuilder()
                           .Frames(plain, 3)
                           .Frames(WithFlags(0, 1, 1, 0), 2)
                           .Frames(badCrc)
                           .Raw(ByteVector(96, 'j'))
                           .Frames(plain, 4)
                           .Bytes();
    // Takes 200 of the last frame's 417 bytes, which leaves the 217 that the report names.
    bytes.resize(bytes.size() - 200);
    const std::string path = dir_.Write("faults.mp3", bytes);

    ByteVector flickering;
    for (int i = 0; i < 25; ++i) {
        const ByteVector two = StreamBuilder().Frames(plain).Frames(WithFlags(0, 1, 1, 0)).Bytes();
        flickering.insert(flickering.end(), two.begin(), two.end());
    }
    const std::string many = dir_.Write("many.mp3", flickering);
    // An AAC stream in ADTS begins with a sync, and the reserved layer.
    ByteVector adts{0xFF, 0xF1, 0x50, 0x80, 0x02, 0x1F, 0xFC};
    // Long enough to hold whole frames, so that the layer and not the size is the reason for the
    // refusal.
    adts.resize(2000, 0);
    const std::string aac = dir_.Write("song.aac", adts);

    const ProcessResult verbose = Cli({"check", "-v", path});
    const json line = json::parse(Cli({"check", "--json", path}).out);
    const ProcessResult capped = Cli({"check", "-v", many});
    const json cappedLine = json::parse(Cli({"check", "--json", many}).out);
    const ProcessResult notMpeg = Cli({"check", aac});
    const ProcessResult dryRun = Cli({"set", "-n", "-v", "--copyright", "1", path});

    EXPECT_EQ(verbose.exitStatus, 1);
    EXPECT_EQ(verbose.out,
              path +
                  ": mixed flags, bad checksums, gaps, cut short; 10 frames; private No; "
                  "original Yes; copyright No 8, Yes 2; emphasis None; frame CRCs: 0 of 1 "
                  "valid; 1 gap (96 bytes), the first at byte 2502; the last frame is cut "
                  "short at byte 3849\n"
                  "  frames 4-5 (0:00.078, byte 1251): copyright Yes; most frames: copyright No\n"
                  "  frame 6 (0:00.131, byte 2085): frame CRC invalid\n"
                  "  byte 2502: a gap of 96 bytes (junk or tags) before frame 7 (0:00.157)\n"
                  "  frame 10 (0:00.235, byte 3849): cut short by the end of the audio, 217 "
                  "bytes of it left\n");
    EXPECT_EQ(line["healthy"], false);
    EXPECT_EQ(line["walk_end"], "cut_short");
    EXPECT_EQ(line["gaps"], json::parse(R"([{"offset": 2502, "bytes": 96}])"));
    ASSERT_EQ(line["faults"].size(), 4u);
    // The time is where the run starts: 3 frames of 1152 samples at 44100 Hz are 0.078 seconds.
    // The two frames are one fault, with the flags they carry.
    EXPECT_EQ(line["faults"][0],
              json::parse(R"({"kind": "mixed_flags", "frame": 4, "last_frame": 5, "time": 0.078,
                              "offset": 1251, "bytes": 0, "flags": {"private": 0,
                              "original": 1, "copyright": 1, "emphasis": 0}})"));
    EXPECT_EQ(line["faults"][2]["kind"], "gap");
    EXPECT_EQ(line["faults"][3]["kind"], "cut_short");
    EXPECT_EQ(line["faults_more"], 0);

    // 25 frames stand apart from the other 25: 20 are listed.
    EXPECT_EQ(Lines(capped.out).size(), 1u + 20u + 1u);
    EXPECT_EQ(Lines(capped.out).back(), "  and 5 more faults");
    EXPECT_EQ(cappedLine["faults"].size(), 20u);
    EXPECT_EQ(cappedLine["faults_more"], 5);

    // set writes past the gap and says so.
    EXPECT_EQ(dryRun.out, path + ": would change (8 frame headers, 1 checksum would be updated; 1 "
                                 "gap of junk would be skipped at byte 2502)\n");

    // A file that is no MPEG audio has no summary; its message goes to the error output, still
    // with status 1.
    EXPECT_EQ(notMpeg.exitStatus, 1);
    EXPECT_EQ(notMpeg.err, "velmora-cli: " + aac +
                               ": not MPEG audio: the header at byte 0 has the reserved layer\n");
}

// Players skip junk before the first frame: so do check and set, and say so.
TEST_F(CheckTest, JunkBeforeTheFirstFrameIsAGap) {
    const std::string path = dir_.Write(
        "stray.mp3", StreamBuilder().Raw({0x42}).Frames(WithFlags(0, 1, 0, 0), 3).Bytes());

    const ProcessResult checked = Cli({"check", "-v", path});
    const ProcessResult set = Cli({"set", "-v", "--copyright", "1", path});

    EXPECT_EQ(checked.exitStatus, 1);
    EXPECT_EQ(checked.out,
              path + ": gaps; 3 frames; private No; original Yes; copyright No; "
                     "emphasis None; 1 gap (1 byte), the first at byte 0\n"
                     "  byte 0: a gap of 1 byte (junk or tags) before frame 1 (0:00.000)\n");
    // The gap makes check fail but not set, which only reports that it skipped the byte.
    EXPECT_EQ(set.exitStatus, 0) << set.err;
    EXPECT_EQ(Lines(set.out).front(),
              path + ": OK (3 frame headers rewritten; 1 gap of junk skipped at byte 0)");
    const json after = json::parse(Cli({"check", "--json", path}).out);
    EXPECT_EQ(after["counts"]["copyright"], (json{0, 3}));
    // The stray byte is still there: set changes headers in place and does not remove junk.
    EXPECT_EQ(after["gaps"], json::parse(R"([{"offset": 0, "bytes": 1}])"));
}

} // namespace
