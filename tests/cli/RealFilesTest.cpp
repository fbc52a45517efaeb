// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessRunner.h"

#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <regex>

using namespace velmora;

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

// Files made by real encoders at test time, their flags changed through
// velmora-cli, then read back by other tools: the new flags must show and the
// decoded audio must not change by one byte.
struct Encoding {
    const char* name;              // output file name; its extension tells the container
    const char* tool;              // the encoder, which must be installed
    std::vector<std::string> args; // IN and OUT stand for the source and the output
    bool crc = false;              // frames carry a CRC-16, which must stay valid
    bool lameTag = false;          // the first frame holds a LAME tag with its own checksum
};

// Names the case in test listings by its file.
void PrintTo(const Encoding& encoding, std::ostream* out) {
    *out << encoding.name;
}

const std::vector<Encoding>& Encodings() {
    // The two flags at the end of a row default to false, so a row that leaves them out skips the
    // CRC or LAME tag check. An encoding that carries either must say so here to have it tested.
    static const std::vector<Encoding> encodings{
        {"cbr.mp3", "lame", {"lame", "--quiet", "-b", "128", "IN", "OUT"}, false, true},
        {"vbr.mp3", "lame", {"lame", "--quiet", "-V", "4", "IN", "OUT"}, false, true},
        {"crc.mp3", "lame", {"lame", "--quiet", "-p", "IN", "OUT"}, true, true},
        {"mpeg2.mp3", "lame", {"lame", "--quiet", "--resample", "22.05", "-b", "64", "IN", "OUT"}},
        {"mpeg25.mp3", "lame", {"lame", "--quiet", "--resample", "8", "-b", "32", "IN", "OUT"}},
        {"layer2.mp2", "twolame", {"twolame", "--quiet", "IN", "OUT"}},
        {"layer2crc.mp2", "twolame", {"twolame", "--quiet", "-p", "IN", "OUT"}, true},
        {"ffmpeg.mp3",
         "ffmpeg",
         {"ffmpeg", "-loglevel", "error", "-i", "IN", "-c:a", "libmp3lame", "OUT"}},
        {"ffmpeg.mp2",
         "ffmpeg",
         {"ffmpeg", "-loglevel", "error", "-i", "IN", "-c:a", "mp2", "OUT"}},
        {"ffmpeg.wav",
         "ffmpeg",
         {"ffmpeg", "-loglevel", "error", "-i", "IN", "-c:a", "libmp3lame", "-fflags", "+bitexact",
          "-map_metadata", "-1", "OUT"}},
    };
    return encodings;
}

class RealFilesTest : public ::testing::TestWithParam<Encoding> {
  protected:
    static void SetUpTestSuite() {
        folder_ = new TempDir;
        // Undo journals stay in the test's folder.
        ::setenv("XDG_STATE_HOME", folder_->Root().c_str(), 1);
        // Without ffmpeg there is no source audio, but then every test skips itself first. A
        // failed run isn't reported here; the test notices it by the absent file.
        if (ToolAvailable("ffmpeg")) {
            RunProcess({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                        "sine=frequency=440:duration=3", "-ac", "2", Source()});
        }
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string Source() { return folder_->Path("source.wav"); }

    // mpg123 writes the decoded samples to standard output, so out holds raw audio. A failed
    // decode is recorded with EXPECT because ASSERT can't be used in a function that returns a
    // value.
    static std::string Decode(const std::string& path) {
        const ProcessResult run = RunProcess({"mpg123", "-q", "-s", path});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        return run.out;
    }

    // Static because googletest builds a new fixture object for each test, while the folder and
    // its source audio serve the whole suite.
    static TempDir* folder_;
};

TempDir* RealFilesTest::folder_ = nullptr;

TEST_P(RealFilesTest, NewFlagsReadBackAndTheDecodedAudioStaysTheSame) {
    const Encoding& encoding = GetParam();
    for (const char* tool : {"ffmpeg", "mpg123", encoding.tool}) {
        if (!ToolAvailable(tool)) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    ASSERT_TRUE(fs::exists(Source())) << "ffmpeg made no source audio";
    // All cases share the folder, so two rows with the same name would write to the same file.
    const std::string path = folder_->Path(encoding.name);
    std::vector<std::string> args = encoding.args;
    for (std::string& arg : args) {
        // Replaces whole arguments equal to IN or OUT, in a copy, since the parameter is const.
        arg = arg == "IN" ? Source() : arg == "OUT" ? path : arg;
    }
    ProcessOptions slow;
    slow.timeout = std::chrono::seconds(60);
    const ProcessResult encoded = RunProcess(args, slow);
    ASSERT_EQ(encoded.exitStatus, 0) << encoded.err;
    const std::string audioBefore = Decode(path);
    const auto sizeBefore = fs::file_size(path);
    // Two empty decodes would compare equal below and prove nothing.
    ASSERT_FALSE(audioBefore.empty());

    const ProcessResult set = RunProcess({VELMORA_CLI, "set", "--private", "1", "--original", "0",
                                          "--copyright", "1", "--emphasis", "50/15", path});
    ASSERT_EQ(set.exitStatus, 0) << set.out << set.err;
    EXPECT_EQ(set.out, path + ": OK\n");

    // The flags are bits in headers that already exist, so setting them must not move or add a
    // byte.
    EXPECT_EQ(fs::file_size(path), sizeBefore);
    // Compared inside EXPECT_TRUE so that a failure doesn't print both blocks of raw samples, as
    // EXPECT_EQ would.
    EXPECT_TRUE(Decode(path) == audioBefore) << "the decoded samples changed";

    const ProcessResult shown = RunProcess({VELMORA_CLI, "show", "--json", path});
    ASSERT_EQ(shown.exitStatus, 0) << shown.out;
    const nlohmann::json line = nlohmann::json::parse(shown.out);
    // Emphasis reads back as its two-bit header code, so the 50/15 given to set appears as 1.
    const nlohmann::json flags{{"private", 1}, {"original", 0}, {"copyright", 1}, {"emphasis", 1}};
    for (const auto& [key, value] : flags.items()) {
        EXPECT_EQ(line[key], value) << key;
    }
    // Object equality is exact: a fifth key in "flags" would fail here, though it passes the loop
    // above.
    EXPECT_EQ(line["flags"], flags);
    if (!line["audio"].is_null()) {
        EXPECT_EQ(line["audio"], flags);
    }

    const bool layer3 = line["layer"] == 3;
    if (layer3 && ToolAvailable("mp3info")) {
        const ProcessResult info = RunProcess({"mp3info", "-p", "%C %O %e", path});
        EXPECT_EQ(info.out, "Yes No 50/15 microsecs") << info.err;
    }
    // The CRC-16 covers the last two header bytes, where all four flags sit, so changing them
    // makes the stored value stale unless it is recomputed.
    if (encoding.crc) {
        // ffmpeg's decoder checks every frame's CRC-16 when asked to.
        const ProcessResult check = RunProcess({"ffmpeg", "-loglevel", "error", "-err_detect",
                                                "crccheck+explode", "-i", path, "-f", "null", "-"});
        EXPECT_EQ(check.exitStatus, 0) << check.err;
    }
    // The LAME tag's checksum covers the start of its own frame, header included, so new flags
    // there call for a new checksum too.
    if (encoding.lameTag && ToolAvailable("mp3guessenc")) {
        const ProcessResult guessed = RunProcess({"mp3guessenc", path});
        EXPECT_TRUE(std::regex_search(guessed.out, std::regex("Tag verification *: passed")))
            << guessed.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Encoders, RealFilesTest, ::testing::ValuesIn(Encodings()),
                         [](const ::testing::TestParamInfo<Encoding>& test) {
                             // googletest accepts letters, digits and underscores in these names,
                             // so "cbr.mp3" becomes "cbr_mp3". Names must still differ after that:
                             // "a.mp3" and "a_mp3" would clash.
                             std::string name = test.param.name;
                             for (char& c : name) {
                                 // The cast matters because isalnum is undefined for negative char
                                 // values.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

} // namespace
