// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace velmora;
using namespace testsupport;
using namespace clitest;
using nlohmann::json;

namespace {

class CheckTest : public CliFixture {
  protected:
    // A short lame encoding, with frame CRCs when protect is true; empty
    // when the encoders are not installed.
    std::string Encode(const std::string& name, bool protect) {
        if (!ToolAvailable("ffmpeg") || !ToolAvailable("lame")) {
            return {};
        }
        const std::string source = dir_.Path(name + ".wav");
        RunProcess({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=2", "-ac", "2", source});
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
    EXPECT_EQ(lines[0], plain + ": OK; 5 frames; private No; original Yes; copyright No; "
                                "emphasis None");
    EXPECT_NE(lines[1].find("(Info tag frame first)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("LAME tag CRC valid, music CRC valid"), std::string::npos);
    const json line = json::parse(asJson.out);
    EXPECT_EQ(line["healthy"], true);
    EXPECT_EQ(line["tag_frame"], "Info");
    EXPECT_EQ(line["crc"]["protected"], line["frames"]);
    EXPECT_EQ(line["crc"]["valid"], line["frames"]);
    EXPECT_EQ(line["audio_frames"], line["frames"].get<int>() - 1);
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
    gap.push_back(0);
    const ByteVector more = StreamBuilder().Frames(Frame(), 2).Bytes();
    gap.insert(gap.end(), more.begin(), more.end());
    const std::string broken = dir_.Write("broken.mp3", gap);
    const std::string badCrc = dir_.Path("badcrc.mp3");
    std::filesystem::copy_file(lame, badCrc);
    const json layout = json::parse(Cli({"show", "--json", lame}).out);
    // The third frame's CRC field; the LAME music CRC covers it too.
    const std::string walk = Cli({"check", "--json", lame}).out;
    ASSERT_FALSE(walk.empty());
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
    EXPECT_EQ(line["crc"]["invalid"], 1);
    EXPECT_EQ(line["lame_music_crc"], "invalid");
    EXPECT_EQ(line["lame_tag_crc"], "valid");
    EXPECT_EQ(Lines(quiet.out).size(), 1u) << "quiet prints only what is wrong";
    EXPECT_EQ(quiet.exitStatus, 1);
}

} // namespace
