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

class UndoTest : public CliFixture {
  protected:
    static void SetUpTestSuite() {
        encoded_ = new TempDir;
        if (!ToolAvailable("ffmpeg") || !ToolAvailable("lame")) {
            return;
        }
        const std::string source = encoded_->Path("source.wav");
        RunProcess({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=2", "-ac", "2", source});
        RunProcess({"lame", "--quiet", "-b", "128", source, encoded_->Path("cbr.mp3")});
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
            if (!fs::exists(encoded_->Path(name))) {
                return {};
            }
            const std::string path = dir_.Path(name);
            fs::copy_file(encoded_->Path(name), path);
            paths.push_back(path);
        }
        return paths;
    }

    std::vector<std::string> Journals() const {
        std::vector<std::string> names;
        if (fs::exists(JournalFolder())) {
            for (const auto& entry : fs::directory_iterator(JournalFolder())) {
                names.push_back(entry.path().string());
            }
        }
        return names;
    }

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
    const timespec old{1200000000, 123456789};
    for (const std::string& path : files) {
        SetModificationTime(path, old);
        before.push_back(ReadFile(path));
    }
    std::vector<std::string> set{"set", "--private",  "1", "--original",     "1", "--copyright",
                                 "yes", "--emphasis", "c", "--no-keep-times"};
    set.insert(set.end(), files.begin(), files.end());

    ASSERT_EQ(Cli(set).exitStatus, 0);
    ASSERT_EQ(Cli({"set", "--first-frame", "--copyright", "0", mixed}).exitStatus, 0);
    ASSERT_NE(ReadFile(library[0]), before[0]);
    const ProcessResult firstUndo = Cli({"undo"}); // the first-frame run
    const ProcessResult secondUndo = Cli({"undo", "-v"});

    EXPECT_EQ(firstUndo.exitStatus, 0) << firstUndo.err;
    EXPECT_EQ(firstUndo.out, mixed + ": put back\n");
    EXPECT_EQ(secondUndo.exitStatus, 0) << secondUndo.err;
    EXPECT_EQ(Lines(secondUndo.out).size(), 3u) << secondUndo.out;
    EXPECT_EQ(Lines(secondUndo.out)[2], mixed + ": put back (41 frame headers)");
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(ReadFile(files[i]) == before[i]) << files[i];
        EXPECT_TRUE(SameTime(ModificationTime(files[i]), old)) << files[i];
    }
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
    const ProcessResult list = Cli({"undo", "--list", "--json"});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, kept + ": put back\n");
    EXPECT_EQ(Lines(run.err).at(0),
              "velmora-cli: " + edited + ": changed since the run; not put back");
    EXPECT_TRUE(ReadFile(kept) == keptBefore);
    EXPECT_TRUE(ReadFile(edited) == editedNow);
    const std::vector<json> runs = JsonLines(list.out);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["files"], 2);
    EXPECT_EQ(runs[0]["state"], "done") << "a run with a file refused is not undone";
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
    const ByteVector written = ReadFile(touched);
    ByteVector text{0xFF, 0xFE};
    for (const char c : std::string("Notes, in UTF-16, in place of the song.\n")) {
        text.push_back(static_cast<uint8_t>(c));
        text.push_back(0);
    }
    SetModificationTime(touched, {1400000000, 0});
    // A tagger writes a new file with a larger tag and an ID3v1 tag, and
    // renames it over the old one.
    const ByteVector retaggedNow =
        StreamBuilder().Id3v2(400).Raw(ByteVector(written)).Id3v1().Bytes();
    WriteBytes(retagged + ".new", retaggedNow);
    ASSERT_EQ(::rename((retagged + ".new").c_str(), retagged.c_str()), 0);
    WriteBytes(shortened, ByteVector(written.begin(), written.end() - kFrameLength));
    WriteBytes(replaced, text);
    WriteBytes(reverted, frames);

    const ProcessResult run = Cli({"undo"});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, touched + ": put back\n" + retagged + ": put back\n" + reverted +
                           ": nothing to put back\n");
    const std::vector<std::string> errors = Lines(run.err);
    ASSERT_EQ(errors.size(), 3u) << run.err;
    EXPECT_EQ(errors[0], "velmora-cli: " + shortened + ": changed since the run; not put back");
    EXPECT_EQ(errors[1].rfind("velmora-cli: " + replaced + ": not MPEG audio", 0), 0u) << errors[1];
    EXPECT_EQ(errors[2], "velmora-cli: 5 files: 2 put back, 1 nothing to put back, 2 failed");
    EXPECT_TRUE(ReadFile(touched) == frames);
    EXPECT_TRUE(SameTime(ModificationTime(touched), old));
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
        if (line.find("\"done\"") == std::string::npos) {
            kept.push_back(line);
        }
    }
    {
        std::ofstream out(journals[0], std::ios::trunc);
        for (const std::string& line : kept) {
            out << line << '\n';
        }
    }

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
    ASSERT_EQ(Cli({"set", "-n", "--copyright", "0", other}).exitStatus, 0);
    ASSERT_EQ(Cli({"set", "--copyright", "1", other}).exitStatus, 0); // unchanged
    EXPECT_TRUE(Journals().empty());
    ASSERT_EQ(Cli({"set", "--copyright", "1", longFile}).exitStatus, 0);

    const std::vector<std::string> journals = Journals();
    ASSERT_EQ(journals.size(), 1u);
    EXPECT_LT(fs::file_size(journals[0]), 600u) << "3000 frames of the same flags are one run";
    EXPECT_EQ(Cli({"undo"}).exitStatus, 0);
}

} // namespace
