// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace velmora;

namespace fs = std::filesystem;
using namespace testsupport;
using namespace clitest;
using nlohmann::json;

namespace {

// Runs set on files, then undo, and checks that bytes, modification times, messages and exit
// statuses come out as they should. Each recorded run leaves one journal of JSON lines in
// JournalFolder(), which some tests edit or rename between the two commands to stage a crash, an
// older start or a given order. The helpers further down ask undo --list --json for the names and
// states of the runs, oldest first. Encoded sample files are made once for the whole suite, and a
// test works on copies of them in its own folder.
class UndoTest : public CliFixture {
  protected:
    static void SetUpTestSuite() {
        // Made before the tools are looked for, so Library() can ask for files in it even when
        // nothing was encoded.
        encoded_ = new TempDir;
        if (!ToolAvailable("ffmpeg") || !ToolAvailable("lame")) {
            return;
        }
        const std::string source = encoded_->Path("source.wav");
        RunProcess({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=2", "-ac", "2", source});
        RunProcess({"lame", "--quiet", "-b", "128", source, encoded_->Path("cbr.mp3")});
        // The -p option adds a CRC to each frame, so undo also has to bring back checksums that
        // depend on the header bits.
        RunProcess({"lame", "--quiet", "-p", "-V", "4", source, encoded_->Path("vbrcrc.mp3")});
    }
    static void TearDownTestSuite() {
        delete encoded_;
        encoded_ = nullptr;
    }

    // Copies of the encoded files in this test's folder; empty without encoders.
    std::vector<std::string> Library() {
        std::vector<std::string> paths;
        for (const char* name : {"cbr.mp3", "vbrcrc.mp3"}) {
            // One missing file makes the whole list empty, even if the other was already copied,
            // so a caller has either both files or none.
            if (!fs::exists(encoded_->Path(name))) {
                return {};
            }
            const std::string path = dir_.Path(name);
            // The tests rewrite what they get, so they are given copies; the originals are shared
            // by the suite.
            fs::copy_file(encoded_->Path(name), path);
            paths.push_back(path);
        }
        return paths;
    }

    // The folder need not exist before a run is recorded, and iterating over a missing one would
    // throw. The order of the names is unspecified, so callers check that there is exactly one
    // before using the first.
    std::vector<std::string> Journals() const {
        std::vector<std::string> names;
        if (fs::exists(JournalFolder())) {
            for (const auto& entry : fs::directory_iterator(JournalFolder())) {
                names.push_back(entry.path().string());
            }
        }
        return names;
    }

    // Owned by the suite: set in SetUpTestSuite, deleted in TearDownTestSuite, and only read from
    // in between.
    static TempDir* encoded_;
};

TempDir* UndoTest::encoded_ = nullptr;

TEST_F(UndoTest, UndoPutsBackEveryByteAndTheTimeOfTheLastRun) {
    const std::vector<std::string> library = Library();
    if (library.empty()) {
        GTEST_SKIP() << "ffmpeg and lame are needed";
    }
    // A tag frame whose flags differ from the audio's, so a file holds two runs.
    const std::string mixed =
        dir_.Write("mixed.mp3", StreamBuilder().Frames(Frame(0), 1).Frames(Frame(1), 40).Bytes());
    std::vector<std::string> files = library;
    files.push_back(mixed);
    std::vector<ByteVector> before;
    // The nanoseconds are not zero, so a time put back in whole seconds only would be noticed.
    const timespec old{1200000000, 123456789};
    for (const std::string& path : files) {
        SetModificationTime(path, old);
        before.push_back(ReadFile(path));
    }
    // With --no-keep-times the run changes the modification time. Otherwise set would keep it, and
    // the check of the times at the end would say nothing about undo.
    std::vector<std::string> set{"set", "--private",  "1", "--original",     "1", "--copyright",
                                 "yes", "--emphasis", "c", "--no-keep-times"};
    set.insert(set.end(), files.begin(), files.end());

    ASSERT_EQ(Cli(set).exitStatus, 0);
    // A second, newer run that touches one header of one file. The undos below have to take it
    // back first, as it lies on top of the run before.
    ASSERT_EQ(Cli({"set", "--first-frame", "--copyright", "0", mixed}).exitStatus, 0);
    // Guards against a set that changed nothing, after which the comparison with the old bytes
    // would pass without any undo.
    ASSERT_NE(ReadFile(library[0]), before[0]);
    const ProcessResult firstUndo = Cli({"undo", "-v"}); // the first-frame run
    const ProcessResult secondUndo = Cli({"undo", "-v"});

    EXPECT_EQ(firstUndo.exitStatus, 0) << firstUndo.err;
    EXPECT_EQ(firstUndo.out, mixed + ": put back (1 frame header)\n");
    EXPECT_EQ(secondUndo.exitStatus, 0) << secondUndo.err;
    EXPECT_EQ(Lines(secondUndo.out).size(), 3u) << secondUndo.out;
    // The mixed file was given last, so it is the third line. Its count is 1 frame of the first
    // kind plus 40 of the second, 41 headers.
    EXPECT_EQ(Lines(secondUndo.out)[2], mixed + ": put back (41 frame headers)");
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(ReadFile(files[i]) == before[i]) << files[i];
        EXPECT_TRUE(SameTime(ModificationTime(files[i]), old)) << files[i];
    }
    // Both runs are undone now, and an undone run is not taken again.
    const ProcessResult again = Cli({"undo"});
    EXPECT_EQ(again.exitStatus, 1);
    EXPECT_NE(again.err.find("no recorded run to undo"), std::string::npos) << again.err;
}

TEST_F(UndoTest, AFileChangedSinceTheRunIsRefusedAndTheOthersArePutBack) {
    const std::string kept = Plain("kept.mp3");
    const std::string edited = Plain("edited.mp3");
    const ByteVector keptBefore = ReadFile(kept);
    ASSERT_EQ(Cli({"set", "--copyright", "1", kept, edited}).exitStatus, 0);
    // Another program sets a flag of its own in one frame.
    ByteVector editedNow = ReadFile(edited);
    editedNow[kFrameLength + 3] |= 0x01;
    WriteBytes(edited, editedNow);

    const ProcessResult run = Cli({"undo"});
    // Listed after the undo, so the state shows what the refusal left behind.
    const ProcessResult list = Cli({"undo", "--list", "--json"});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, kept + ": put back\n");
    EXPECT_EQ(Lines(run.err).at(0),
              "velmora-cli: " + edited + ": changed since the run; not put back");
    EXPECT_TRUE(ReadFile(kept) == keptBefore);
    // A refused file keeps the other program's change as well as the run's; it is not put back in
    // part.
    EXPECT_TRUE(ReadFile(edited) == editedNow);
    const std::vector<json> runs = JsonLines(list.out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["files"], 2);
    EXPECT_EQ(runs[0]["state"], "partly undone") << "a run with a file refused is not undone";
}

// Whether a file is still as the run left it is told by its frames, not by
// its times or its tags: only a change of the frames the run wrote refuses it.
TEST_F(UndoTest, TheFramesTheRunWroteDecideNotTheClockNorTheTags) {
    const ByteVector frames = StreamBuilder().Frames(Frame(), 5).Bytes();
    const ByteVector tagged = StreamBuilder().Id3v2(100).Raw(frames).Bytes();
    const std::string touched = dir_.Write("touched.mp3", frames);
    const std::string retagged = dir_.Write("retagged.mp3", tagged);
    const std::string shortened = dir_.Write("shortened.mp3", frames);
    const std::string replaced = dir_.Write("replaced.mp3", frames);
    const std::string reverted = dir_.Write("reverted.mp3", frames);
    const timespec old{1300000000, 5};
    SetModificationTime(touched, old);
    ASSERT_EQ(Cli({"set", "--copyright", "1", touched, retagged, shortened, replaced, reverted})
                  .exitStatus,
              0);
    // The five files hold the same frames, and this one has no tag, so its bytes stand for what
    // the run wrote into each of them.
    const ByteVector written = ReadFile(touched);
    // The byte order mark of little-endian UTF-16. Its bytes FF FE also start with the eleven set
    // bits of an MPEG frame sync, so the text looks like audio at first sight.
    ByteVector text{0xFF, 0xFE};
    for (const char c : std::string("Notes, in UTF-16, in place of the song.\n")) {
        text.push_back(static_cast<uint8_t>(c));
        // In this byte order an ASCII character is its own byte followed by a zero.
        text.push_back(0);
    }
    // Only the clock differs here: the frames are still the run's, so undo must accept the file
    // and set the time from before the run, not this one.
    SetModificationTime(touched, {1400000000, 0});
    // A tagger writes a new file with a larger tag and an ID3v1 tag, and
    // renames it over the old one.
    const ByteVector retaggedNow =
        StreamBuilder().Id3v2(400).Raw(ByteVector(written)).Id3v1().Bytes();
    WriteBytes(retagged + ".new", retaggedNow);
    // The name now leads to a different file, and the frames start further in, behind a tag of 400
    // instead of 100. Undo has to find them by content, not by a recorded offset.
    ASSERT_EQ(::rename((retagged + ".new").c_str(), retagged.c_str()), 0);
    // Four of the five frames remain, unchanged, but the file no longer holds all that the run
    // wrote and is refused.
    WriteBytes(shortened, ByteVector(written.begin(), written.end() - kFrameLength));
    WriteBytes(replaced, text);
    // These are the bytes from before the run, so there is nothing left to do. That is counted
    // apart and is not a failure.
    WriteBytes(reverted, frames);

    const ProcessResult run = Cli({"undo"});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, touched + ": put back\n" + retagged + ": put back\n" + reverted +
                           ": nothing to put back\n");
    const std::vector<std::string> errors = Lines(run.err);
    ASSERT_EQ(errors.size(), 3u) << run.err;
    EXPECT_EQ(errors[0], "velmora-cli: " + shortened + ": changed since the run; not put back");
    // A search backwards from position 0 can match only at the start, so this checks the beginning
    // of the line and leaves its end open.
    EXPECT_EQ(errors[1].rfind("velmora-cli: " + replaced + ": not MPEG audio", 0), 0u) << errors[1];
    EXPECT_EQ(errors[2], "velmora-cli: 5 files: 2 put back, 1 nothing to put back, 2 failed");
    EXPECT_TRUE(ReadFile(touched) == frames);
    EXPECT_TRUE(SameTime(ModificationTime(touched), old));
    // The new tags stay; only the frames between them go back.
    EXPECT_TRUE(ReadFile(retagged) == StreamBuilder().Id3v2(400).Raw(frames).Id3v1().Bytes());
    EXPECT_TRUE(ReadFile(shortened).size() == frames.size() - kFrameLength);
    EXPECT_TRUE(ReadFile(replaced) == text);
    EXPECT_TRUE(ReadFile(reverted) == frames);
}

TEST_F(UndoTest, ARunCutOffBeforeAFileWasRecordedDoneCanStillBeUndone) {
    const std::string path =
        dir_.Write("cut.mp3", StreamBuilder().Frames(Frame(1), 3).Frames(Frame(0), 2).Bytes());
    const ByteVector before = ReadFile(path);
    ASSERT_EQ(Cli({"set", "--original", "0", "--emphasis", "3", path}).exitStatus, 0);
    // What a crash between the write and the record after it leaves.
    const std::vector<std::string> journals = Journals();
    ASSERT_EQ(journals.size(), 1u);
    const ByteVector journal = ReadFile(journals[0]);
    std::vector<std::string> kept;
    for (const std::string& line : Lines(std::string(journal.begin(), journal.end()))) {
        // Drops the lines with the quoted word "done" and keeps the others, so the journal still
        // tells what the run set out to change but not that it finished the file.
        if (line.find("\"done\"") == std::string::npos) {
            kept.push_back(line);
        }
    }
    {
        // The block ends the stream's life, which writes out and closes the journal before undo
        // reads it.
        std::ofstream out(journals[0], std::ios::trunc);
        for (const std::string& line : kept) {
            out << line << '\n';
        }
    }

    // Taken before the undo, while the run still counts as cut off.
    const std::string listed = Cli({"undo", "--list"}).out;
    const ProcessResult run = Cli({"undo"});

    EXPECT_NE(listed.find("cut off"), std::string::npos) << listed;
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(ReadFile(path) == before);
}

TEST_F(UndoTest, TheJournalIsCompactAndNoJournalOrADryRunLeavesNone) {
    const std::string longFile = Plain("long.mp3", 3000);
    const std::string other = Plain("other.mp3", 10);

    ASSERT_EQ(Cli({"set", "--no-journal", "--copyright", "1", other}).exitStatus, 0);
    // A dry run that asks for a real change, from 1 to 0. It must neither write the file nor leave
    // a journal.
    ASSERT_EQ(Cli({"set", "-n", "--copyright", "0", other}).exitStatus, 0);
    const ProcessResult unchanged = Cli({"set", "-v", "--copyright", "1", other});
    ASSERT_EQ(unchanged.exitStatus, 0);
    EXPECT_EQ(unchanged.err.find("recorded for undo"), std::string::npos) << unchanged.err;
    EXPECT_TRUE(Journals().empty());
    ASSERT_EQ(Cli({"set", "--copyright", "1", longFile}).exitStatus, 0);

    const std::vector<std::string> journals = Journals();
    ASSERT_EQ(journals.size(), 1u);
    // Even one byte for each frame would take 3000 bytes, so the limit of 600 can be kept only if
    // equal neighbours are stored together.
    EXPECT_LT(fs::file_size(journals[0]), 600u) << "3000 frames of the same flags are one run";
    EXPECT_EQ(Cli({"undo"}).exitStatus, 0);
}

// What undo --list --json gives under key for each run, oldest first.
std::vector<std::string> Listed(const char* key) {
    std::vector<std::string> values;
    for (const json& run : JsonLines(Cli({"undo", "--list", "--json"}).out)) {
        // The JSON value is converted to a string here and throws if it is of another type, so
        // this serves "run" and "state" but not a number such as "files".
        values.push_back(run[key]);
    }
    return values;
}

// A name is also what undo takes as an argument and, with .jsonl added, the file name of the
// journal.
std::vector<std::string> RunNames() {
    return Listed("run");
}

std::vector<std::string> RunStates() {
    return Listed("state");
}

TEST_F(UndoTest, SeveralRunsNamedInAnyOrderAreUndoneNewestFirst) {
    const std::string path = Plain("song.mp3");
    const ByteVector before = ReadFile(path);
    SetModificationTime(path, {1200000000, 5});
    for (const char* flag : {"--copyright", "--private", "--original"}) {
        // The original bit is already set in a plain file, so it is cleared instead. Setting it to
        // 1 would change nothing, record no run and leave two runs where three are expected.
        ASSERT_EQ(
            Cli({"set", flag, std::string(flag) == "--original" ? "0" : "1", path}).exitStatus, 0);
    }
    const std::vector<std::string> runs = RunNames();
    ASSERT_EQ(runs.size(), 3u);

    // Given as oldest, newest, middle. Undoing the oldest first would meet frames that the two
    // later runs have changed and refuse the file; newest first, each undo uncovers the frames
    // that the run before it wrote.
    const ProcessResult undo = Cli({"undo", runs[0], runs[2], runs[1]});

    EXPECT_EQ(undo.exitStatus, 0) << undo.err;
    EXPECT_EQ(Lines(undo.out).size(), 3u) << undo.out;
    EXPECT_TRUE(ReadFile(path) == before);
    EXPECT_TRUE(SameTime(ModificationTime(path), {1200000000, 5}));
    EXPECT_EQ(RunStates(), (std::vector<std::string>{"undone", "undone", "undone"}));
}

// Sets the start a run's journal records, as if it had begun then.
void SetRunStart(const std::string& journal, int64_t seconds) {
    const ByteVector bytes = ReadFile(journal);
    std::vector<std::string> lines = Lines(std::string(bytes.begin(), bytes.end()));
    // The first line of a journal describes the run as a whole. An empty journal makes at() throw,
    // which fails the test.
    json head = json::parse(lines.at(0));
    head["time"] = seconds;
    lines[0] = head.dump();
    // Opening the file empties it, so this comes after all its lines were read.
    std::ofstream out(journal, std::ios::trunc);
    for (const std::string& line : lines) {
        out << line << '\n';
    }
}

TEST_F(UndoTest, SinceTakesEveryRunStartedFromThatTimeInLocalTimeOrWithAZone) {
    const std::string early = Plain("early.mp3");
    const std::string late = Plain("late.mp3");
    const std::string later = Plain("later.mp3");
    const ByteVector before = ReadFile(early);
    ASSERT_EQ(Cli({"set", "--copyright", "1", early}).exitStatus, 0);
    // 2023-11-14 22:13:20 UTC.
    SetRunStart(JournalFolder() + "/" + RunNames().at(0) + ".jsonl", 1700000000);
    ASSERT_EQ(Cli({"set", "--copyright", "1", late}).exitStatus, 0);
    ASSERT_EQ(Cli({"set", "--copyright", "1", later}).exitStatus, 0);

    // One second after the start set above, so the early run is left out and the two started just
    // now are taken.
    const ProcessResult recent = Cli({"undo", "--since", "2023-11-14T22:13:21Z"});
    const std::vector<std::string> states = RunStates();
    // 23:13:20 at +01:00 is 22:13:20 UTC, exactly the recorded start: a run that began at the
    // given time is included. The two others are undone already, so only this one is put back.
    const ProcessResult all = Cli({"undo", "--since", "2023-11-14 23:13:20+01:00"});

    EXPECT_EQ(recent.exitStatus, 0) << recent.err;
    // The newest run comes first, though its file was made last.
    EXPECT_EQ(Lines(recent.out),
              (std::vector<std::string>{later + ": put back", late + ": put back"}));
    EXPECT_EQ(states, (std::vector<std::string>{"done", "undone", "undone"}));
    EXPECT_EQ(all.exitStatus, 0) << all.err;
    EXPECT_EQ(all.out, early + ": put back\n");
    EXPECT_TRUE(ReadFile(early) == before);

    // What --since takes; a time it takes finds no run left to undo (1), a
    // time it refuses is a usage error (2).
    const std::vector<std::pair<std::string, int>> times{{"2025-03-01", 1},
                                                         {"2025-03-01 14:30", 1},
                                                         {"2025-03-01T14:30:15.25Z", 1},
                                                         {"2025-03-01T14:30+0100", 1},
                                                         {"14:30", 1},
                                                         {"2025-02-30", 2},
                                                         {"24:00", 2},
                                                         {"yesterday", 2},
                                                         {"2025-03-01T14:30+25", 2}};
    // Of the refused times, 2025-02-30 has the right form but is no day of the calendar, and 24:00
    // lies past the last minute of a day, 23:59.
    for (const auto& [time, status] : times) {
        const ProcessResult run = Cli({"undo", "--since", time});
        EXPECT_EQ(run.exitStatus, status) << time << "\n" << run.err;
    }
}

TEST_F(UndoTest, AfterAPartialUndoTheRunIsNotDoneAndABareUndoMovesOnToTheRunBefore) {
    const std::string first = Plain("first.mp3");
    const std::string kept = Plain("kept.mp3");
    const std::string edited = Plain("edited.mp3");
    const ByteVector firstBefore = ReadFile(first);
    ASSERT_EQ(Cli({"set", "--copyright", "1", first}).exitStatus, 0);
    ASSERT_EQ(Cli({"set", "--original", "0", kept, edited}).exitStatus, 0);
    // Another program changes the flags of every frame of one file.
    ASSERT_EQ(Cli({"set", "--no-journal", "--emphasis", "3", edited}).exitStatus, 0);

    const ProcessResult partial = Cli({"undo"});
    const std::vector<std::string> states = RunStates();
    // The newest run is partly undone and is passed over. Otherwise its refused file would block
    // the way to the older run for good.
    const ProcessResult next = Cli({"undo"});
    const ProcessResult none = Cli({"undo"});

    EXPECT_EQ(partial.exitStatus, 1);
    EXPECT_EQ(partial.out, kept + ": put back\n");
    EXPECT_EQ(states, (std::vector<std::string>{"done", "partly undone"}));
    EXPECT_EQ(next.exitStatus, 0) << next.err;
    EXPECT_EQ(next.out, first + ": put back\n");
    EXPECT_TRUE(ReadFile(first) == firstBefore);
    EXPECT_EQ(none.exitStatus, 1);
    EXPECT_NE(none.err.find("no recorded run to undo"), std::string::npos) << none.err;
    // The run passed over is mentioned, so the user learns that something is left even though a
    // bare undo finds nothing to take.
    EXPECT_NE(none.err.find("1 run partly undone"), std::string::npos) << none.err;
}

// The tenth run of one second came before the first run of the next.
TEST_F(UndoTest, RunsAreOrderedByTheirStartThenByTheirNumber) {
    const std::string older = Plain("older.mp3");
    const std::string newer = Plain("newer.mp3");
    ASSERT_EQ(Cli({"set", "--copyright", "1", older}).exitStatus, 0);
    // The name holds the start and then a number, and the list takes it from the file name, so
    // renaming the journal is enough to rename the run.
    fs::rename(JournalFolder() + "/" + RunNames().at(0) + ".jsonl",
               JournalFolder() + "/20250301-120000-10.jsonl");
    ASSERT_EQ(Cli({"set", "--copyright", "1", newer}).exitStatus, 0);
    // The renamed run has a start in the past, so the one just recorded is second in the list.
    fs::rename(JournalFolder() + "/" + RunNames().at(1) + ".jsonl",
               JournalFolder() + "/20250301-120001-1.jsonl");

    const std::vector<std::string> runs = RunNames();
    const ProcessResult undo = Cli({"undo"});

    // By number alone, 1 would come before 10; the start decides first, and 120000 is before
    // 120001.
    EXPECT_EQ(runs, (std::vector<std::string>{"20250301-120000-10", "20250301-120001-1"}));
    EXPECT_EQ(undo.out, newer + ": put back\n");
}

TEST_F(UndoTest, ArgumentsUndoWouldIgnoreAreUsageErrors) {
    // The list shows all runs and takes no names, times or verbosity; names and --since are two
    // ways to choose runs and exclude each other; the last line lacks the time after --since.
    const std::vector<std::vector<std::string>> lines{{"undo", "--list", "extra"},
                                                      {"undo", "--list", "-v"},
                                                      {"undo", "--list", "-q"},
                                                      {"undo", "--list", "--since", "14:00"},
                                                      {"undo", "run", "--since", "14:00"},
                                                      {"undo", "--since"}};
    for (const std::vector<std::string>& args : lines) {
        const ProcessResult run = Cli(args);
        EXPECT_EQ(run.exitStatus, 2) << args.back() << "\n" << run.err;
        EXPECT_EQ(run.err.rfind("velmora-cli", 0), 0u) << run.err;
    }
}

} // namespace
