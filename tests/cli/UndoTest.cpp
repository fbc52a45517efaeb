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
    const ProcessResult firstUndo = Cli({"undo", "-v"}); // the first-frame run
    const ProcessResult secondUndo = Cli({"undo", "-v"});

    EXPECT_EQ(firstUndo.exitStatus, 0) << firstUndo.err;
    EXPECT_EQ(firstUndo.out, mixed + ": put back (1 frame header)\n");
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
    // Another program sets the same flag again, which keeps the bytes but not the file's times.
    const ByteVector editedNow = ReadFile(edited);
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
