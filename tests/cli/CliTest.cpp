// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessRunner.h"

#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace testsupport;
using nlohmann::json;

namespace {

ProcessResult Cli(std::vector<std::string> args, const ProcessOptions& options = {}) {
    args.insert(args.begin(), VELMORA_CLI);
    return RunProcess(args, options);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<json> JsonLines(const std::string& text) {
    std::vector<json> objects;
    for (const std::string& line : Lines(text)) {
        objects.push_back(json::parse(line));
    }
    return objects;
}

timespec ModificationTime(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

void SetModificationTime(const std::string& path, timespec time) {
    const timespec stamps[2] = {time, time};
    ::utimensat(AT_FDCWD, path.c_str(), stamps, 0);
}

bool SameTime(timespec a, timespec b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

FrameSpec Frame(int original = 1) {
    FrameSpec spec;
    spec.original = original;
    return spec;
}

constexpr size_t kFrameLength = 417; // MPEG-1 Layer III, 128 kbit/s, 44100 Hz

// An encoder's tag frame ("Info" after the 32 bytes of stereo side
// information), then audio frames; the tag frame's original bit differs from
// the audio's, as some encoders write it.
ByteVector TaggedStream() {
    ByteVector tag = MakeFrame(Frame(0));
    std::memcpy(tag.data() + 4 + 32, "Info", 4);
    return StreamBuilder().Raw(tag).Frames(Frame(1), 2).Bytes();
}

class CliTest : public ::testing::Test {
  protected:
    std::string Plain(const std::string& name) {
        return dir_.Write(name, StreamBuilder().Frames(Frame(), 3).Bytes());
    }
    std::string Root() const { return fs::path(dir_.Path("")).parent_path().string(); }

    TempDir dir_;
};

TEST_F(CliTest, ShowPrintsOneTextLinePerFileAndFailsWhenOneFileFails) {
    const std::string plain = Plain("song.mp3");
    const std::string tagged = dir_.Write("tagged.mp3", TaggedStream());
    const std::string text = dir_.Write("notes.mp3", StreamBuilder().Text("plain text").Bytes());
    const std::string missing = dir_.Path("missing.mp3");

    const ProcessResult run = Cli({"show", plain, tagged, text, missing});

    EXPECT_EQ(run.exitStatus, 1);
    const std::string flags = "private No, original Yes, copyright No, emphasis None";
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  plain + ": MPEG-1 Layer III, 128 kbit/s, 44100 Hz, " + flags,
                  tagged +
                      ": MPEG-1 Layer III, 128 kbit/s, 44100 Hz, private No, original No, "
                      "copyright No, emphasis None; first frame is a tag frame (Info); "
                      "audio frames: " +
                      flags,
                  text + ": This file format is not supported. (code 10)",
                  missing + ": Cannot open the file.",
              }));
    EXPECT_EQ(Cli({"show", plain}).exitStatus, 0);
}

TEST_F(CliTest, ShowJsonGivesTheHeaderAndWhereTheAudioLies) {
    FrameSpec emphasised = Frame(0);
    emphasised.emphasis = 3;
    emphasised.privateBit = 1;
    emphasised.padding = true;
    const ByteVector audio = StreamBuilder().Frames(emphasised, 2).Bytes();
    const std::string wave = dir_.Write("a.wav", WaveFile(audio));
    const std::string tagged = dir_.Write("tagged.mp3", TaggedStream());
    const ByteVector stream = TaggedStream();
    const std::string lonelyTag =
        dir_.Write("lonely.mp3", ByteVector(stream.begin(), stream.begin() + kFrameLength));
    const std::string text = dir_.Write("t.mp3", StreamBuilder().Text("plain text").Bytes());

    const ProcessResult run =
        Cli({"show", "--json", wave, tagged, lonelyTag, text, dir_.Path("none")});

    const std::vector<json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 5u);
    const json expectedWave = {
        {"path", wave},
        {"ok", true},
        {"error", nullptr},
        {"error_code", nullptr},
        {"version", "1"},
        {"layer", 3},
        {"bitrate_kbps", 128},
        {"sample_rate", 44100},
        {"padding", true},
        {"private", 1},
        {"original", 0},
        {"copyright", 0},
        {"emphasis", 3},
        {"found_bits", 32},
        {"first_frame_offset", 58},
        {"audio_length", audio.size()},
        {"tag_frame", nullptr},
        {"audio", nullptr},
    };
    EXPECT_EQ(lines[0], expectedWave);
    EXPECT_EQ(lines[1]["tag_frame"], "Info");
    EXPECT_EQ(lines[1]["original"], 0);
    EXPECT_EQ(lines[1]["audio"],
              (json{{"private", 0}, {"original", 1}, {"copyright", 0}, {"emphasis", 0}}));
    EXPECT_EQ(lines[2]["tag_frame"], "Info");
    EXPECT_EQ(lines[2]["audio"], nullptr);
    EXPECT_EQ(lines[3], (json{{"path", text},
                              {"ok", false},
                              {"error", "This file format is not supported."},
                              {"error_code", 10}}));
    EXPECT_EQ(lines[4]["error"], "Cannot open the file.");
    EXPECT_EQ(lines[4]["error_code"], nullptr);
    EXPECT_EQ(run.exitStatus, 1);
}

TEST_F(CliTest, SetWritesEveryFrameByDefaultOrTheFirstOnlyAndKeepsTimesUnlessTold) {
    const std::string all = Plain("all.mp3");
    const std::string first = Plain("first.mp3");
    const std::string touched = Plain("touched.mp3");
    const timespec old{1000000000, 987654321};
    for (const std::string& path : {all, first, touched}) {
        SetModificationTime(path, old);
    }
    const std::vector<std::string> flags{
        "set", "--private", "1", "--original", "0", "--copyright", "1", "--emphasis", "50/15"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = flags;
        args.insert(args.end(), extra.begin(), extra.end());
        return Cli(args);
    };

    const ProcessResult allRun = with({all});
    const ProcessResult firstRun = with({"--first-frame", first});
    const ProcessResult touchedRun = with({"--all-frames", "--no-keep-times", touched});

    EXPECT_EQ(allRun.out, all + ": OK\n");
    EXPECT_EQ(allRun.exitStatus, 0);
    EXPECT_EQ(firstRun.exitStatus, 0);
    EXPECT_EQ(touchedRun.exitStatus, 0);
    // private 1 in byte 2; copyright 1, original 0, emphasis 1 in byte 3.
    const uint8_t byte2 = MakeHeader(Frame())[2] | 1;
    const uint8_t byte3 = (MakeHeader(Frame())[3] & 0xF0) | 0x08 | 0x01;
    for (size_t frame = 0; frame < 3; ++frame) {
        const size_t at = frame * kFrameLength;
        EXPECT_EQ(ReadFile(all)[at + 2], byte2) << frame;
        EXPECT_EQ(ReadFile(all)[at + 3], byte3) << frame;
        EXPECT_EQ(ReadFile(first)[at + 3], frame == 0 ? byte3 : MakeHeader(Frame())[3]) << frame;
    }
    EXPECT_TRUE(SameTime(ModificationTime(all), old));
    EXPECT_TRUE(SameTime(ModificationTime(first), old));
    EXPECT_FALSE(SameTime(ModificationTime(touched), old));
}

TEST_F(CliTest, SetReportsEachFileAndFailsWhenOneFails) {
    const std::string good = Plain("good.mp3");
    const std::string text = dir_.Write("text.mp3", StreamBuilder().Text("plain text").Bytes());
    const std::string missing = dir_.Path("missing.mp3");

    const ProcessResult textRun = Cli({"set", "--copyright", "1", good, text, missing});
    const ProcessResult jsonRun = Cli({"set", "--json", "--copyright", "0", good, missing});

    EXPECT_EQ(textRun.exitStatus, 1);
    EXPECT_EQ(Lines(textRun.out), (std::vector<std::string>{
                                      good + ": OK",
                                      text + ": This file format is not supported. (code 10)",
                                      missing + ": Cannot open the file.",
                                  }));
    EXPECT_EQ(jsonRun.exitStatus, 1);
    EXPECT_EQ(JsonLines(jsonRun.out),
              (std::vector<json>{
                  {{"path", good}, {"ok", true}, {"error", nullptr}, {"error_code", nullptr}},
                  {{"path", missing},
                   {"ok", false},
                   {"error", "Cannot open the file."},
                   {"error_code", nullptr}},
              }));
}

TEST_F(CliTest, PathsThatAreNotUtf8AreWrittenAsGiven) {
    fs::create_directories(dir_.Path("f\xfe"));
    const std::string named = Plain("a\xff.mp3");
    const std::string found = Plain("f\xfe/b\xe9.mp3");

    const ProcessResult set = Cli({"set", "--copyright", "1", named, dir_.Path("f\xfe")});
    const ProcessResult show = Cli({"show", named});
    const ProcessResult jsonRun = Cli({"show", "--json", named});

    EXPECT_EQ(set.exitStatus, 0);
    EXPECT_EQ(set.out, named + ": OK\n" + found + ": OK\n");
    EXPECT_EQ(show.out.rfind(named + ": MPEG-1 Layer III", 0), 0u) << show.out;
    // JSON text must be UTF-8: the stray bytes become U+FFFD and the line still parses.
    const std::vector<json> lines = JsonLines(jsonRun.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["path"], dir_.Path("a\xef\xbf\xbd.mp3"));
    EXPECT_EQ(lines[0]["copyright"], 1);
}

TEST_F(CliTest, UsageErrorsExitWithTwoSayWhatWasWrongAndTouchNoFile) {
    const std::string path = Plain("keep.mp3");
    const timespec old{1000000000, 5};
    SetModificationTime(path, old);
    const ByteVector before = ReadFile(path);
    struct Case {
        std::vector<std::string> args;
        std::string complaint;
    };
    const Case cases[] = {
        {{"set", "--bogus", path}, "--bogus"},
        {{"set", "--private", "2", path}, "--private"},
        {{"set", "--copyright", "yes", path}, "--copyright"},
        {{"set", "--emphasis", "7", path}, "--emphasis"},
        {{"set", "--original", "1", "--first-frame", "--all-frames", path}, "--all-frames"},
        {{"set", "--copyright", "1"}, "PATH"},
        {{"show", "--copyright", "1", path}, "--copyright"},
        {{"rewrite", path}, "rewrite"},
        {{}, "subcommand"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = Cli(c.args);
        EXPECT_EQ(run.exitStatus, 2) << c.complaint;
        EXPECT_NE(run.err.find(c.complaint), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(SameTime(ModificationTime(path), old));
}

TEST_F(CliTest, HelpAndVersionExitWithZero) {
    const ProcessResult help = Cli({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("show"), std::string::npos);
    EXPECT_NE(help.out.find("set"), std::string::npos);
    const ProcessResult setHelp = Cli({"set", "--help"});
    EXPECT_NE(setHelp.out.find("--no-keep-times"), std::string::npos);

    const ProcessResult version = Cli({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, std::string("velmora-cli ") + VELMORA_VERSION + "\n");
}

TEST_F(CliTest, FoldersAreSearchedAndEveryFileIsTakenOnceInOrder) {
    fs::create_directories(dir_.Path("album/disc2"));
    const std::string top = Plain("album/one.mp3");
    const std::string deep = Plain("album/disc2/two.wav");
    Plain("album/skipped.mp2");
    const std::string direct = Plain("direct.mp2"); // named directly: taken whatever its extension
    fs::create_symlink("..", dir_.Path("album/disc2/loop"));

    const ProcessResult run =
        Cli({"set", "--copyright", "1", direct, dir_.Path("album"), top, direct});
    const ProcessResult flat =
        Cli({"show", "--no-recurse", dir_.Path("album/"), dir_.Path("album/disc2")});

    EXPECT_EQ(run.exitStatus, 0);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], direct + ": OK");
    EXPECT_EQ(std::set<std::string>(lines.begin() + 1, lines.end()),
              (std::set<std::string>{top + ": OK", deep + ": OK"}));
    EXPECT_EQ(flat.exitStatus, 0);
    EXPECT_EQ(Lines(flat.out).size(), 2u) << flat.out;
    EXPECT_EQ(Lines(flat.out)[0].rfind(top + ":", 0), 0u) << flat.out;
}

TEST_F(CliTest, SpecialFilesFailAtOnceAndAnEmptyFolderIsNoFailure) {
    const std::string fifo = dir_.Path("pipe.mp3");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir_.Path("empty"));

    const ProcessResult set =
        Cli({"set", "--copyright", "1", fifo, "/dev/zero"}, {std::chrono::seconds(10)});
    const ProcessResult show = Cli({"show", fifo}, {std::chrono::seconds(10)});
    const ProcessResult folder = Cli({"show", dir_.Path("empty")}, {std::chrono::seconds(10)});
    // A folder holding only the FIFO: it is listed by its name, then fails its open test.
    const ProcessResult searched =
        Cli({"set", "--copyright", "1", Root()}, {std::chrono::seconds(10)});

    EXPECT_FALSE(set.timedOut);
    EXPECT_EQ(set.exitStatus, 1);
    EXPECT_EQ(Lines(set.out), (std::vector<std::string>{fifo + ": Cannot open the file.",
                                                        "/dev/zero: Cannot open the file."}));
    EXPECT_EQ(show.out, fifo + ": Cannot open the file.\n");
    EXPECT_EQ(folder.exitStatus, 0);
    EXPECT_TRUE(folder.out.empty());
    EXPECT_NE(folder.err.find("no supported files"), std::string::npos);
    EXPECT_FALSE(searched.timedOut);
    EXPECT_EQ(searched.out, fifo + ": Cannot open the file.\n");
}

// Makes path impossible for velmora-cli to write, though readable: the
// immutable attribute where the file system has it, else a root-owned file
// and the tool run as an unprivileged user. Returns the command prefix to run
// it with, or nothing when neither works.
std::optional<std::vector<std::string>> MakeUnwritable(const std::string& path, bool& immutable) {
    immutable = RunProcess({"chattr", "+i", path}).exitStatus == 0;
    if (immutable) {
        return std::vector<std::string>{};
    }
    if (::geteuid() != 0 || !ToolAvailable("setpriv")) {
        return std::nullopt;
    }
    ::chmod(fs::path(path).parent_path().c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    return std::vector<std::string>{"setpriv", "--reuid=nobody", "--regid=nogroup",
                                    "--clear-groups"};
}

TEST_F(CliTest, FileThatCannotBeWrittenFailsWithTheEngineWriteNumber) {
    const std::string path = Plain("locked.mp3");
    const ByteVector before = ReadFile(path);
    bool immutable = false;
    const auto prefix = MakeUnwritable(path, immutable);
    if (!prefix) {
        GTEST_SKIP() << "neither chattr +i nor an unprivileged user is available to make a file "
                        "that cannot be written";
    }
    std::vector<std::string> args = *prefix;
    for (const char* arg : {VELMORA_CLI, "set", "--copyright", "1"}) {
        args.push_back(arg);
    }
    args.push_back(path);

    const ProcessResult run = RunProcess(args);
    if (immutable) {
        RunProcess({"chattr", "-i", path});
    }

    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(run.out, path + ": Cannot rewrite MPEG/Audio headers. (code 2)\n");
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(CliTest, ProgressGoesToATerminalOnlyAndNeverIntoAPipe) {
    if (!TerminalAvailable()) {
        GTEST_SKIP() << "no pseudo-terminal can be opened here (is /dev/pts mounted?)";
    }
    std::vector<std::string> args{"set", "--copyright", "1"};
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        args.push_back(Plain(name));
    }
    std::vector<std::string> quiet = args;
    quiet.insert(quiet.begin() + 1, "--quiet");

    const ProcessResult piped = Cli(args);
    const ProcessResult terminal = Cli(args, {.stderrOnTerminal = true});
    const ProcessResult quietTerminal = Cli(quiet, {.stderrOnTerminal = true});

    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out.find('\r'), std::string::npos);
    EXPECT_EQ(Lines(piped.out).size(), 3u);
    EXPECT_NE(terminal.err.find("0/3 done, a.mp3"), std::string::npos) << terminal.err;
    EXPECT_NE(terminal.err.find("2/3 done, c.mp3"), std::string::npos) << terminal.err;
    EXPECT_EQ(terminal.out, piped.out);
    EXPECT_EQ(quietTerminal.err, "");
}

} // namespace
