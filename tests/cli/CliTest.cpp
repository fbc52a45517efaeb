// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

using namespace velmora;

namespace fs = std::filesystem;
using namespace testsupport;
using namespace clitest;
using nlohmann::json;

namespace {

// An encoder's tag frame ("Info" after the 32 bytes of stereo side
// information), then audio frames; the tag frame's original bit differs from
// the audio's, as some encoders write it.
ByteVector TaggedStream(FrameSpec tagSpec = Frame(0), FrameSpec audio = Frame(1)) {
    // MakeFrame returns a whole frame, so the tag text can be patched into it before it is added
    // raw ahead of the two audio frames.
    ByteVector tag = MakeFrame(tagSpec);
    // 4 header bytes and 32 of side information put the text at byte 36, so the frame must be at
    // least 40 bytes long; memcpy does not check it.
    std::memcpy(tag.data() + 4 + 32, "Info", 4);
    return StreamBuilder().Raw(tag).Frames(audio, 2).Bytes();
}

using CliTest = CliFixture;

// A time limit for runs given files that could block or never end, so that a hang shows up as
// timedOut instead of stalling the whole test program.
ProcessOptions TenSeconds() {
    ProcessOptions options;
    options.timeout = std::chrono::seconds(10);
    return options;
}

// One run gets two readable and two failing files, which shows that a failure does not stop the
// files after it and that results and complaints go to separate streams, each in argument order.
TEST_F(CliTest, ShowLeadsWithTheFlagsPlayersSeeAndSendsFailuresToStandardError) {
    const std::string plain = Plain("song.mp3");
    const std::string tagged = dir_.Write("tagged.mp3", TaggedStream());
    const std::string text = dir_.Write("notes.mp3", StreamBuilder().Text("plain text").Bytes());
    const std::string missing = dir_.Path("missing.mp3");

    const ProcessResult run = Cli({"show", plain, tagged, text, missing});

    // Two of the four files fail, which is enough for status 1; the last check shows that the same
    // good file alone gives 0.
    EXPECT_EQ(run.exitStatus, 1);
    const std::string format = "MPEG-1 Layer III, 128 kbit/s, 44100 Hz";
    EXPECT_EQ(Lines(run.out),
              (std::vector<std::string>{
                  plain + ": private No, original Yes, copyright No, emphasis None; " + format,
                  tagged + ": private No, original Yes, copyright No, emphasis None; " + format +
                      "; Info tag frame first: private No, original No, copyright No, "
                      "emphasis None",
              }));
    // Besides a line for each failed file there is a closing count, here 4 files = 2 read + 2
    // failed.
    EXPECT_EQ(Lines(run.err),
              (std::vector<std::string>{
                  "velmora-cli: " + text +
                      ": not MPEG audio: no frame sync where the audio should start (at byte 0)",
                  "velmora-cli: " + missing + ": cannot open: No such file or directory",
                  "velmora-cli: 4 files: 2 read, 2 failed",
              }));
    EXPECT_EQ(Cli({"show", plain}).exitStatus, 0);
}

TEST_F(CliTest, ShowJsonPutsTheFlagsPlayersSeeInOnePlaceBesideTheFirstFrame) {
    FrameSpec emphasised = Frame(0);
    emphasised.emphasis = 3;
    emphasised.privateBit = 1;
    emphasised.padding = true;
    const ByteVector audio = StreamBuilder().Frames(emphasised, 2).Bytes();
    const std::string wave = dir_.Write("a.wav", WaveFile(audio));
    const std::string tagged = dir_.Write("tagged.mp3", TaggedStream());
    const ByteVector stream = TaggedStream();
    // Cutting the stream after kFrameLength bytes leaves just the tag frame, with no audio frame
    // behind it to take flags from.
    const std::string lonelyTag =
        dir_.Write("lonely.mp3", ByteVector(stream.begin(), stream.begin() + kFrameLength));
    const std::string text = dir_.Write("t.mp3", StreamBuilder().Text("plain text").Bytes());

    const ProcessResult run =
        Cli({"show", "--json", wave, tagged, lonelyTag, text, dir_.Path("none")});

    // Failed files also get an object on standard output, so five paths must give five lines; the
    // ASSERT guards the indexing below.
    const std::vector<json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 5u);
    const json waveFlags{{"private", 1}, {"original", 0}, {"copyright", 0}, {"emphasis", 3}};
    // The whole object is compared, so an added, missing or renamed key fails here. The audio
    // begins behind the WAVE header, hence the offset of 58, while audio_length counts the MPEG
    // bytes alone. Without a tag frame, flags equals first_frame and both tag_frame and audio are
    // null.
    const json expectedWave = {
        {"path", wave},
        {"ok", true},
        {"error", nullptr},
        {"error_code", nullptr},
        {"flags", waveFlags},
        {"first_frame", waveFlags},
        {"version", "1"},
        {"layer", 3},
        {"bitrate_kbps", 128},
        {"sample_rate", 44100},
        {"padding", 1},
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
    const json audioFlags{{"private", 0}, {"original", 1}, {"copyright", 0}, {"emphasis", 0}};
    EXPECT_EQ(lines[1]["tag_frame"], "Info");
    EXPECT_EQ(lines[1]["flags"], audioFlags);
    // The tag frame was built with original 0 and the audio with 1, so first_frame and flags must
    // disagree here.
    EXPECT_EQ(lines[1]["first_frame"]["original"], 0);
    EXPECT_EQ(lines[1]["audio"], audioFlags);
    EXPECT_EQ(lines[2]["tag_frame"], "Info");
    EXPECT_EQ(lines[2]["audio"], nullptr);
    // With no audio frame to read, flags falls back to those of the tag frame itself.
    EXPECT_EQ(lines[2]["flags"], lines[2]["first_frame"]);
    // A failed file's object has these four keys and no others, which comparing the whole object
    // proves.
    EXPECT_EQ(
        lines[3],
        (json{{"path", text},
              {"ok", false},
              {"error", "not MPEG audio: no frame sync where the audio should start (at byte 0)"},
              {"error_code", 10}}));
    EXPECT_EQ(lines[4]["error"], "cannot open: No such file or directory");
    // A file that cannot be opened has a null error_code, unlike the stream failure above, which
    // carries the number 10.
    EXPECT_EQ(lines[4]["error_code"], nullptr);
    EXPECT_EQ(run.exitStatus, 1);
}

TEST_F(CliTest, AFreeFormatStreamOpeningWithATagFrameShowsTheAudioFramesFlags) {
    FrameSpec free = Frame(0);
    // Bitrate index 0 means free format: the header then gives no bitrate to compute a frame
    // length from, so the spec has to state the length itself.
    free.bitrateIndex = 0;
    free.length = 500;
    // Copied from the tag's spec so that both kinds of frame are 500 bytes long; frames of one
    // free-format stream share their length, and only the flags may differ here.
    FrameSpec freeAudio = free;
    freeAudio.original = 1;
    freeAudio.copyright = 1;
    const std::string path = dir_.Write("free.mp3", TaggedStream(free, freeAudio));

    const ProcessResult run = Cli({"show", "--json", path});

    // Stops the test before json::parse, which would throw on the empty output of a failed run and
    // hide the message in run.err.
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const json line = json::parse(run.out);
    EXPECT_EQ(line["tag_frame"], "Info");
    EXPECT_EQ(line["flags"],
              (json{{"private", 0}, {"original", 1}, {"copyright", 1}, {"emphasis", 0}}));
    EXPECT_EQ(line["first_frame"]["original"], 0);
}

// Three equal files get the same flags under different options, so any difference between them
// afterwards comes from the option alone.
TEST_F(CliTest, SetWritesEveryFrameByDefaultOrTheFirstOnlyAndKeepsTimesUnlessTold) {
    const std::string all = Plain("all.mp3");
    const std::string first = Plain("first.mp3");
    const std::string touched = Plain("touched.mp3");
    // The nanoseconds use all nine digits, so a time restored only to the second or microsecond
    // would not compare equal.
    const timespec old{1000000000, 987654321};
    for (const std::string& path : {all, first, touched}) {
        SetModificationTime(path, old);
    }
    const std::vector<std::string> flags{
        "set", "--private", "1", "--original", "0", "--copyright", "1", "--emphasis", "50/15"};
    // Works on a copy of the shared arguments, so what one call appends does not reach the next.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = flags;
        args.insert(args.end(), extra.begin(), extra.end());
        return Cli(args);
    };

    const ProcessResult allRun = with({all});
    const ProcessResult firstRun = with({"--first-frame", first});
    const ProcessResult touchedRun = with({"--all-frames", "--no-keep-times", touched});

    EXPECT_EQ(allRun.out, all + ": OK\n");
    EXPECT_EQ(allRun.err, "");
    EXPECT_EQ(allRun.exitStatus, 0);
    EXPECT_EQ(firstRun.exitStatus, 0);
    EXPECT_EQ(touchedRun.exitStatus, 0);
    // private 1 in byte 2; copyright 1, original 0, emphasis 1 in byte 3.
    const uint8_t byte2 = MakeHeader(Frame())[2] | 1;
    const uint8_t byte3 = (MakeHeader(Frame())[3] & 0xF0) | 0x08 | 0x01;
    // Plain writes three frames of 417 bytes, so the headers are at bytes 0, 417 and 834.
    for (size_t frame = 0; frame < 3; ++frame) {
        const size_t at = frame * kFrameLength;
        EXPECT_EQ(ReadFile(all)[at + 2], byte2) << frame;
        EXPECT_EQ(ReadFile(all)[at + 3], byte3) << frame;
        // With --first-frame, frame 0 has the new byte while frames 1 and 2 keep the one they were
        // built with.
        EXPECT_EQ(ReadFile(first)[at + 3], frame == 0 ? byte3 : MakeHeader(Frame())[3]) << frame;
    }
    EXPECT_TRUE(SameTime(ModificationTime(all), old));
    EXPECT_TRUE(SameTime(ModificationTime(first), old));
    EXPECT_FALSE(SameTime(ModificationTime(touched), old));
}

TEST_F(CliTest, AFileThatAlreadyHoldsTheFlagsIsReportedUnchangedAndNotWritten) {
    const std::string done = Plain("done.mp3"); // original 1 in every frame
    // Original is 1, 1, 0 over the three frames, so setting it to 1 has one header to change.
    const std::string partly =
        dir_.Write("partly.mp3", StreamBuilder().Frames(Frame(1), 2).Frames(Frame(0), 1).Bytes());
    // The change time is compared because a program can set the modification time back but not
    // this one. The 20 ms pause that follows lets a later write get a different stamp even where
    // the file system's clock is coarse.
    const timespec changedBefore = ChangeTime(done);
    ::usleep(20000);

    const ProcessResult run = Cli({"set", "--json", "--original", "yes", done, partly});
    const ProcessResult text = Cli({"set", "--original", "on", done});

    const std::vector<json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0]["result"], "unchanged");
    // Being unchanged is a success: the count is 0, and the exit status checked below is still 0.
    EXPECT_EQ(lines[0]["frames_changed"], 0);
    EXPECT_EQ(lines[1]["result"], "changed");
    EXPECT_EQ(lines[1]["frames_changed"], 1);
    EXPECT_TRUE(SameTime(ChangeTime(done), changedBefore)) << "the file was written";
    EXPECT_EQ(text.out, done + ": unchanged\n");
    EXPECT_EQ(run.exitStatus, 0);
}

// The frames hold original 1, 1, 0, so --original 0 would change two headers. The second dry run
// still finds a change to make, which also shows that the first one wrote nothing.
TEST_F(CliTest, DryRunTellsWhatWouldChangeAndWritesNothing) {
    const std::string path =
        dir_.Write("mixed.mp3", StreamBuilder().Frames(Frame(1), 2).Frames(Frame(0), 1).Bytes());
    const ByteVector before = ReadFile(path);

    const ProcessResult run = Cli({"set", "-n", "-v", "--original", "0", path});
    // This variable hides the type json for the rest of the test, so the type's name cannot be
    // used below it.
    const ProcessResult json = Cli({"set", "--dry-run", "--json", "--original", "0", path});

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, path + ": would change (2 frame headers)\n");
    EXPECT_EQ(JsonLines(json.out).at(0)["result"], "would change");
    EXPECT_EQ(ReadFile(path), before);
    // The journal folder may be absent or exist empty; what a dry run must not leave is an entry
    // in it.
    EXPECT_FALSE(fs::exists(JournalFolder()) && !fs::is_empty(JournalFolder()));
}

TEST_F(CliTest, VerboseTellsFramesAndChecksumsAndQuietOnlyErrors) {
    FrameSpec protectedFrame = Frame();
    protectedFrame.crc = true;
    const std::string path =
        dir_.Write("crc.mp3", StreamBuilder().Frames(protectedFrame, 3).Bytes());
    const std::string missing = dir_.Path("missing.mp3");

    const ProcessResult dryRun = Cli({"set", "-n", "-v", "--copyright", "1", path});
    const ProcessResult verbose = Cli({"set", "-v", "--copyright", "1", path});
    const ProcessResult quiet = Cli({"set", "-q", "--copyright", "0", path, missing});

    EXPECT_EQ(dryRun.out,
              path + ": would change (3 frame headers, 3 checksums would be updated)\n");
    EXPECT_EQ(verbose.out, path + ": OK (3 frame headers rewritten, 3 checksums updated)\n");
    EXPECT_EQ(quiet.out, "");
    // The exact match also shows that --quiet drops the closing count, which a run over two files
    // would otherwise print.
    EXPECT_EQ(quiet.err, "velmora-cli: " + missing + ": cannot open: No such file or directory\n");
    EXPECT_EQ(quiet.exitStatus, 1);
}

TEST_F(CliTest, ASummaryOfSeveralFilesGoesToStandardError) {
    const std::string a = Plain("a.mp3");
    const std::string b = Plain("b.mp3");
    const std::string text = dir_.Write("t.mp3", StreamBuilder().Text("plain text").Bytes());
    // Sets the flag in a beforehand, so the run below meets one file of each outcome: a unchanged,
    // b changed and the text file failed.
    ASSERT_EQ(Cli({"set", "--copyright", "1", a}).exitStatus, 0);

    const ProcessResult run = Cli({"set", "--copyright", "1", a, b, text});

    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{a + ": unchanged", b + ": OK"}));
    // Only the last line is the count; the complaint about the text file comes before it.
    EXPECT_EQ(Lines(run.err).back(), "velmora-cli: 3 files: 1 changed, 1 unchanged, 1 failed");
    EXPECT_EQ(run.exitStatus, 1);
}

TEST_F(CliTest, FlagValuesTakeTheSpellingsUsersWrite) {
    // byte is the index within the 4-byte frame header, mask selects the flag's bits there, and
    // expected is their value in place, not shifted down.
    struct Case {
        std::string option;
        std::string value;
        int byte;
        uint8_t mask;
        uint8_t expected;
    };
    const Case cases[] = {
        {"--private", "yes", 2, 0x01, 0x01},       {"--private", "TRUE", 2, 0x01, 0x01},
        {"--copyright", "on", 3, 0x08, 0x08},      {"--copyright", "1", 3, 0x08, 0x08},
        {"--original", "no", 3, 0x04, 0x00},       {"--original", "false", 3, 0x04, 0x00},
        {"--original", "off", 3, 0x04, 0x00},      {"--emphasis", "5", 3, 0x03, 0x01},
        {"--emphasis", "c", 3, 0x03, 0x03},        {"--emphasis", "CCITT", 3, 0x03, 0x03},
        {"--emphasis", "reserved", 3, 0x03, 0x02}, {"--emphasis", "n", 3, 0x03, 0x00},
    };
    for (const Case& c : cases) {
        FrameSpec spec = Frame(1);
        // Starts emphasis at a value other than the expected one, so an emphasis case cannot pass
        // without a write: expecting 0x03 starts from 0, expecting 0x00 starts from 1. Frame(1)
        // does the same for the cases that clear original.
        spec.emphasis = c.expected == 0 ? 1 : 0;
        const std::string path = dir_.Write("v.mp3", StreamBuilder().Frames(spec, 2).Bytes());
        const ProcessResult run = Cli({"set", c.option, c.value, path});
        EXPECT_EQ(run.exitStatus, 0) << c.option << " " << c.value << run.err;
        EXPECT_EQ(ReadFile(path)[c.byte] & c.mask, c.expected) << c.option << " " << c.value;
        // The same byte one frame further on, since set writes all frames by default.
        EXPECT_EQ(ReadFile(path)[kFrameLength + c.byte] & c.mask, c.expected) << c.value;
    }
}

TEST_F(CliTest, UsageErrorsExitWithTwoSayWhatWasWrongAndTouchNoFile) {
    const std::string path = Plain("keep.mp3");
    // An old, fixed time makes any write to the file visible, even one that puts the same bytes
    // back.
    const timespec old{1000000000, 5};
    SetModificationTime(path, old);
    const ByteVector before = ReadFile(path);
    struct Case {
        std::vector<std::string> args;
        std::string complaint;
    };
    // Several cases pair a valid flag with one mistake, so the mistake alone must stop the run.
    // The short -j and the long --jobs count as one option when looking for repeats, and
    // complaints name the long form.
    const Case cases[] = {
        {{"set", "--bogus", path}, "unknown option --bogus"},
        {{"set", path}, "give at least one of --private, --original, --copyright, --emphasis"},
        {{"set", "--private", "2", path}, "--private: '2' is not one of"},
        {{"set", "--copyright", "maybe", path}, "--copyright: 'maybe' is not one of"},
        {{"set", "--emphasis", "7", path}, "--emphasis: '7' is not one of"},
        {{"set", "--copyright", "1", "--copyright", "0", path},
         "--copyright is given more than once; give it once"},
        {{"set", "--copyright", "1", "-j", "2", "--jobs", "3", path},
         "--jobs is given more than once; give it once"},
        {{"set", "--original", "1", "--first-frame", "--all-frames", path}, "--all-frames"},
        {{"set", "--copyright", "1"}, "name at least one PATH, or give --files-from"},
        {{"set", "--copyright", "1", "--extensions", "mp3,", path}, "--extensions"},
        {{"set", "--copyright", "1", "--jobs", "0", path},
         "--jobs: '0' is not a number from 1 to 256"},
        {{"check", "-j", "x", path}, "--jobs: 'x' is not a number from 1 to 256"},
        {{"set", "--copyright", "1", "-x.mp3"},
         "unknown option -x.mp3; to name a file beginning with '-', put it after -- or write "
         "./-x.mp3"},
        {{"show", "--copyright", "1", path}, "--copyright"},
        {{"rewrite", path}, "unknown command 'rewrite'"},
        {{}, "subcommand"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = Cli(c.args);
        EXPECT_EQ(run.exitStatus, 2) << c.complaint;
        // Searches for a part of the message, so the text around it is free to change.
        EXPECT_NE(run.err.find(c.complaint), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // Checked once after the loop: a write by any of the cases would still show here.
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(SameTime(ModificationTime(path), old));
}

TEST_F(CliTest, ANameBeginningWithADashIsAPathWhenItCannotBeAnOption) {
    Plain("-song.mp3");
    // Run where the file is, as a user would name it.
    auto here = [&](const std::string& args) {
        // The shell receives the folder as $0 and the tool as $1, which keeps both intact whatever
        // characters they hold. args is pasted into the script and split by the shell, so it must
        // hold plain words only.
        return RunProcess(
            {"sh", "-c", "cd \"$0\" && exec \"$1\" " + args, dir_.Root(), VELMORA_CLI});
    };

    const ProcessResult dashed = here("set --copyright 1 -song.mp3");
    const ProcessResult separated = here("show -- -song.mp3");

    EXPECT_EQ(dashed.exitStatus, 0) << dashed.err;
    EXPECT_EQ(dashed.out, "-song.mp3: OK\n");
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(separated.out.rfind("-song.mp3: private No, original Yes, copyright Yes", 0), 0u)
        << separated.out;
}

TEST_F(CliTest, HelpAndVersionExitWithZero) {
    const ProcessResult help = Cli({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    for (const char* command : {"show", "set", "check", "undo"}) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    }
    const ProcessResult setHelp = Cli({"set", "--help"});
    EXPECT_NE(setHelp.out.find("--no-keep-times"), std::string::npos);
    EXPECT_NE(setHelp.out.find("--dry-run"), std::string::npos);
    // Looks for a stretch of the list of accepted emphasis names, to see that the help spells them
    // out.
    EXPECT_NE(setHelp.out.find("|invalid|reserved|ccitt|"), std::string::npos) << setHelp.out;

    const ProcessResult version = Cli({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, std::string("velmora-cli ") + VELMORA_VERSION + "\n");
}

TEST_F(CliTest, NamesThatAreNotUtf8OrHoldALineEndKeepAWayBackToTheFile) {
    // The bytes 0xfe and 0xff do not occur in UTF-8, and 0xe9 before a dot is a broken sequence.
    // The folder has to exist before Plain can write into it.
    fs::create_directories(dir_.Path("f\xfe"));
    const std::string named = Plain("a\xff.mp3");
    const std::string found = Plain("f\xfe/b\xe9.mp3");
    const std::string newline = Plain("two\nlines.mp3");

    // The second argument is a folder, so found is reached by searching it and not by being named.
    const ProcessResult set = Cli({"set", "--copyright", "1", named, dir_.Path("f\xfe"), newline});
    const ProcessResult jsonRun = Cli({"show", "--json", named});

    EXPECT_EQ(set.exitStatus, 0);
    // Names with stray bytes are printed raw, but a line end would split the report, so that name
    // appears in the shell's $'...' form with a backslash and n in place of the line end.
    EXPECT_EQ(Lines(set.out),
              (std::vector<std::string>{named + ": OK", found + ": OK",
                                        "$'" + dir_.Path("two\\nlines.mp3") + "': OK"}));
    // JSON text must be UTF-8: the stray bytes become U+FFFD and path_bytes
    // holds the name exactly.
    const std::vector<json> lines = JsonLines(jsonRun.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["path"], dir_.Path("a\xef\xbf\xbd.mp3"));
    // An independent decoder checks path_bytes: base64 must give back the exact name, including
    // the byte that path had to replace.
    const ProcessResult decoded =
        RunProcess({"sh", "-c", "printf %s \"$0\" | base64 -d", lines[0]["path_bytes"]});
    EXPECT_EQ(decoded.out, named);
    EXPECT_EQ(lines[0]["flags"]["copyright"], 1);
    // A line end is valid UTF-8 and JSON can escape it, so path alone is exact and path_bytes is
    // left out.
    EXPECT_FALSE(JsonLines(Cli({"show", "--json", newline}).out).at(0).contains("path_bytes"));
}

TEST_F(CliTest, FailuresSayWhyOnStandardError) {
    const std::string fifo = dir_.Path("pipe.mp3");
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so the
    // tool has to refuse both by their type. The time limit on the run catches it if it does not.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string pcm =
        dir_.Write("pcm.wav", WaveFile(ByteVector(64, 0), WaveLayout().Format(1)));
    FrameSpec free = Frame();
    free.bitrateIndex = 0;
    free.length = 400;
    // A free-format frame with no next one of its stream: its length is unknown.
    const std::string freeFormat =
        dir_.Write("free.mp3", StreamBuilder().Frames(free).Frames(Frame(), 2).Bytes());
    // Sparse, so it costs no disk space.
    const std::string huge = Plain("huge.mp3");
    // 1 << 31 is 2147483648 bytes, exactly 2 GiB and so the smallest size refused. The shift needs
    // a 64-bit type, as the value does not fit a signed 32-bit int.
    fs::resize_file(huge, uint64_t{1} << 31);

    // huge is not named here; it is found through the folder dir_.Root().
    const ProcessResult run = Cli(
        {"set", "--copyright", "1", fifo, "/dev/zero", dir_.Root(), pcm, freeFormat}, TenSeconds());

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 1);
    const std::vector<std::string> err = Lines(run.err);
    // Looks for a whole line anywhere in the output, so neither the order of the complaints nor
    // further lines between them matter.
    const auto has = [&](const std::string& line) {
        return std::find(err.begin(), err.end(), "velmora-cli: " + line) != err.end();
    };
    EXPECT_TRUE(has(fifo + ": cannot open: is a FIFO")) << run.err;
    EXPECT_TRUE(has("/dev/zero: cannot open: is a device")) << run.err;
    EXPECT_TRUE(has(pcm + ": not supported: a PCM WAVE file")) << run.err;
    EXPECT_TRUE(has(huge + ": cannot read: 2 GiB or larger")) << run.err;
    EXPECT_TRUE(has(freeFormat +
                    ": cannot rewrite every frame: a frame has no frame length (free format, a "
                    "forbidden bitrate or a reserved layer); --first-frame writes the first one "
                    "only"))
        << run.err;
    // Writing only the first header needs no frame length to find the next one, so the file
    // refused above is accepted.
    EXPECT_EQ(Cli({"set", "--first-frame", "--copyright", "1", freeFormat}).exitStatus, 0);
}

// Makes path impossible for velmora-cli to write, though readable: the
// immutable attribute where the file system has it, else a root-owned file
// and the tool run as an unprivileged user. Returns the command prefix to run
// it with, or nothing when neither works.
std::optional<std::vector<std::string>> MakeUnwritable(const std::string& path, bool& immutable) {
    // The result goes back through immutable because the caller must clear the attribute again
    // before the file can be deleted, and because it decides which system error to expect.
    immutable = RunProcess({"chattr", "+i", path}).exitStatus == 0;
    if (immutable) {
        // An empty prefix means that the tool can be run directly, unlike nullopt, which means
        // that no way was found.
        return std::vector<std::string>{};
    }
    // Only root can switch to another user, and root itself would not be stopped by the file mode.
    // The modes set next let that user enter the folder and read the file but not write it.
    if (::geteuid() != 0 || !ToolAvailable("setpriv")) {
        return std::nullopt;
    }
    ::chmod(fs::path(path).parent_path().c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    // Clearing the supplementary groups keeps the tool from gaining access through a group of the
    // user running the tests.
    return std::vector<std::string>{"setpriv", "--reuid=nobody", "--regid=nogroup",
                                    "--clear-groups"};
}

TEST_F(CliTest, AFileThatCannotBeWrittenFailsWithTheSystemsReasonAndTheEngineNumber) {
    const std::string path = Plain("locked.mp3");
    const ByteVector before = ReadFile(path);
    bool immutable = false;
    const auto prefix = MakeUnwritable(path, immutable);
    if (!prefix) {
        GTEST_SKIP() << "neither chattr +i nor an unprivileged user is available to make a file "
                        "that cannot be written";
    }
    // The prefix comes first, so that setpriv, when used, starts the tool with the remaining
    // arguments.
    std::vector<std::string> args = *prefix;
    for (const char* arg : {VELMORA_CLI, "set", "--no-journal", "--json", "--copyright", "1"}) {
        args.push_back(arg);
    }
    args.push_back(path);

    const ProcessResult run = RunProcess(args);
    // Done before the checks, so the file can be removed with its folder whatever they find.
    if (immutable) {
        RunProcess({"chattr", "-i", path});
    }

    EXPECT_EQ(run.exitStatus, 1) << run.err;
    // Linux reports EPERM for an immutable file but EACCES for one whose mode forbids writing, so
    // the text depends on the method used.
    const std::string reason = immutable ? "Operation not permitted" : "Permission denied";
    EXPECT_EQ(run.err, "velmora-cli: " + path + ": cannot write: " + reason + "; not changed\n");
    EXPECT_EQ(JsonLines(run.out).at(0)["error_code"], 2);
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
    // Inserted at index 1, after the word set, because --quiet is given here as an option of the
    // subcommand.
    quiet.insert(quiet.begin() + 1, "--quiet");

    // The piped run comes first and changes all three files, which is why the terminal run after
    // it counts 3 unchanged.
    const ProcessResult piped = Cli(args);
    const ProcessResult terminal = Cli(args, OnTerminal());
    const ProcessResult quietTerminal = Cli(quiet, OnTerminal());

    EXPECT_EQ(piped.err, "velmora-cli: 3 files: 3 changed, 0 failed\n");
    EXPECT_EQ(piped.out.find('\r'), std::string::npos);
    EXPECT_EQ(Lines(piped.out).size(), 3u);
    // The number counts finished files and the name is the one in hand, so a.mp3 goes with 0/3 and
    // c.mp3, the third, with 2/3.
    EXPECT_NE(terminal.err.find("0/3 done, a.mp3"), std::string::npos) << terminal.err;
    EXPECT_NE(terminal.err.find("2/3 done, c.mp3"), std::string::npos) << terminal.err;
    EXPECT_NE(terminal.err.find("3 files: 3 unchanged"), std::string::npos) << terminal.err;
    EXPECT_EQ(quietTerminal.err, "");
    EXPECT_EQ(quietTerminal.out, "");
}

} // namespace
