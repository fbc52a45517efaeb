// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace velmora;

namespace fs = std::filesystem;
using namespace testsupport;
using namespace clitest;
using nlohmann::json;

namespace {

// Runs the tool on folders, lists and links built in the fixture's temporary folder, and checks
// which files it takes, in what order, and how it reports the rest. Each test lays out its files
// first, then runs the tool and compares its output, errors and exit status with exact paths.
// Shown reduces the text output of a show run to its paths by cutting each line at the first ": ",
// so file names in these tests must not contain that. Some tests need a state that their runs
// depend on, such as a locked folder or a half-read pipe, so their order of steps matters.
class ListingTest : public CliFixture {
  protected:
    // The paths show printed, in order.
    static std::vector<std::string> Shown(const ProcessResult& run) {
        std::vector<std::string> paths;
        for (const std::string& line : Lines(run.out)) {
            paths.push_back(line.substr(0, line.find(": ")));
        }
        return paths;
    }
};

TEST_F(ListingTest, AFolderGivesItsFilesInNameOrderThenItsSubFoldersAndEachFileOnce) {
    for (const char* folder : {"album/b-disc", "album/a-disc", "album/c-empty"}) {
        fs::create_directories(dir_.Path(folder));
    }
    for (const char* name : {"album/2.mp3", "album/10.mp3", "album/B.WAV", "album/a-disc/x.mp3",
                             "album/b-disc/y.rmp", "album/skipped.mp2", "direct.mp2"}) {
        Plain(name);
    }
    // The link leads from a-disc back to album, so a search that followed it would meet the same
    // files again without end.
    fs::create_symlink("..", dir_.Path("album/a-disc/loop"));
    const std::string album = dir_.Path("album");

    // 2.mp3 is given twice, by the folder and by name, and must appear once, in its place within
    // the folder. direct.mp2 is shown because it is named, although a search leaves out .mp2 by
    // default.
    const ProcessResult deep = Cli({"show", dir_.Path("direct.mp2"), album, album + "/2.mp3"});
    const ProcessResult flat = Cli({"show", "--no-recurse", album + "/"});
    // A leading + adds to the default extensions, while a list without it, as in the next run,
    // replaces them. Case and a leading dot make no difference.
    const ProcessResult extended = Cli({"show", "--extensions", "+mp2,MP1", album});
    const ProcessResult only = Cli({"show", "--extensions", ".mp2", album});

    EXPECT_EQ(deep.exitStatus, 0) << deep.err;
    // Names compare character by character, not as numbers: 10.mp3 comes before 2.mp3 because '1'
    // is less than '2'.
    EXPECT_EQ(Shown(deep),
              (std::vector<std::string>{dir_.Path("direct.mp2"), album + "/10.mp3",
                                        album + "/2.mp3", album + "/B.WAV", album + "/a-disc/x.mp3",
                                        album + "/b-disc/y.rmp"}));
    EXPECT_EQ(Shown(flat),
              (std::vector<std::string>{album + "/10.mp3", album + "/2.mp3", album + "/B.WAV"}));
    // The five files found by default and skipped.mp2. Capital B sorts before small s, which puts
    // B.WAV at index 2 and skipped.mp2 at index 3.
    EXPECT_EQ(Shown(extended).size(), 6u);
    EXPECT_EQ(Shown(extended)[2], album + "/B.WAV");
    EXPECT_EQ(Shown(extended)[3], album + "/skipped.mp2");
    EXPECT_EQ(Shown(only), (std::vector<std::string>{album + "/skipped.mp2"}));
}

TEST_F(ListingTest, AFolderWithNoSupportedFileIsAFailure) {
    fs::create_directories(dir_.Path("empty"));
    // With a file in it, the folder fails for having nothing supported, not for being empty.
    Plain("empty/notes.txt");

    const ProcessResult run = Cli({"set", "--copyright", "1", dir_.Path("empty")});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "velmora-cli: " + dir_.Path("empty") + ": no supported files found\n");
}

TEST_F(ListingTest, AFolderThatCannotBeReadIsAFailureWithItsReasonAndTheRestIsStillDone) {
    fs::create_directories(dir_.Path("top/locked"));
    const std::string good = Plain("top/good.mp3");
    Plain("top/locked/hidden.mp3");
    std::vector<std::string> prefix;
    // Root can search a folder whatever its mode, so as root the tool has to run as another user
    // for the lock to have an effect.
    if (::geteuid() == 0) {
        if (!ToolAvailable("setpriv")) {
            GTEST_SKIP() << "running as root without setpriv: no folder can be made unreadable";
        }
        prefix = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        // Owned by the runner, so that its times can be put back.
        RunProcess({"chown", "-R", "nobody:nogroup", dir_.Root()});
    }
    ::chmod(dir_.Path("top/locked").c_str(), 0);
    std::vector<std::string> args = prefix;
    for (const std::string& arg :
         {std::string(VELMORA_CLI), std::string("set"), std::string("--no-journal"),
          std::string("--copyright"), std::string("1"), dir_.Path("top")}) {
        args.push_back(arg);
    }

    // Mode 0 is needed for this run alone; it is lifted before the checks, so that a failed check
    // cannot leave the folder locked.
    const ProcessResult run = RunProcess(args);
    ::chmod(dir_.Path("top/locked").c_str(), 0755);

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, good + ": OK\n");
    // The error names the folder and not hidden.mp3, which the search never gets to see.
    EXPECT_EQ(run.err, "velmora-cli: " + dir_.Path("top/locked") +
                           ": cannot search the folder: Permission denied\n");
}

TEST_F(ListingTest, AFolderDeeperThanTheSystemsPathLimitIsReported) {
    // Built by descriptors, as no single path may name the deepest folder.
    const std::string name(200, 'd');
    int fd = ::open(dir_.Root().c_str(), O_RDONLY | O_DIRECTORY);
    // Each level adds 201 bytes, the name and a slash, so 24 levels make 4824, beyond the 4096
    // that Linux allows a path. A failed step leaves fd negative, which ends the loop and is
    // caught by the assertion after it.
    for (int depth = 0; depth < 24 && fd >= 0; ++depth) {
        ::mkdirat(fd, name.c_str(), 0755);
        // The inner folder must be opened before its parent is closed, as the parent's descriptor
        // is the only way to reach it.
        const int inner = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = inner;
    }
    ASSERT_GE(fd, 0);
    ::close(::openat(fd, "deep.mp3", O_WRONLY | O_CREAT, 0644));
    ::close(fd);
    Plain("shallow.mp3");

    const ProcessResult run = Cli({"show", dir_.Root()});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(Shown(run), (std::vector<std::string>{dir_.Path("shallow.mp3")}));
    EXPECT_NE(run.err.find(": cannot search the folder: File name too long"), std::string::npos)
        << run.err;
    // The deepest entries have no path short enough for a system call; rm can still remove them,
    // as it walks down folder by folder.
    RunProcess({"rm", "-rf", dir_.Path(name)});
}

TEST_F(ListingTest, FileListsComeFromAFileOrStandardInputOneALineOrNulSeparated) {
    fs::create_directories(dir_.Path("folder"));
    const std::string a = Plain("a.mp3");
    const std::string spaced = Plain("with space.mp3");
    const std::string inFolder = Plain("folder/b.mp3");
    const std::string lines = dir_.Path("list.txt");
    // The empty line must not count as a path, and the folder in the list is searched like one on
    // the command line. The unnamed stream closes at the end of the statement, so the list is
    // complete before a run reads it.
    std::ofstream(lines) << a << "\n\n" << dir_.Path("folder") << "\n";
    const std::string nul = dir_.Path("list.nul");
    {
        // The inner block closes the stream, which writes the list out before a run reads it.
        std::ofstream out(nul, std::ios::binary);
        out << spaced << '\0' << a << '\0';
    }

    const ProcessResult fromFile = Cli({"show", "--files-from", lines, spaced});
    const ProcessResult fromInput =
        Cli({"set", "-0", "-T", "-", "--copyright", "1"}, WithInput(nul));
    // With sh -c, the first argument after the script is $0 and the next $1. find gives files in
    // no fixed order, so sort -z makes the expected one certain.
    const ProcessResult find = RunProcess(
        {"sh", "-c", "find \"$0\" -name '*.mp3' -print0 | sort -z | \"$1\" show -0 --files-from -",
         dir_.Root(), VELMORA_CLI});
    const ProcessResult missing = Cli({"show", "--files-from", dir_.Path("none.txt")});

    EXPECT_EQ(fromFile.exitStatus, 0) << fromFile.err;
    // The path on the command line comes before those of the list, although the option stands
    // first.
    EXPECT_EQ(Shown(fromFile), (std::vector<std::string>{spaced, a, inFolder}));
    EXPECT_EQ(Lines(fromInput.out), (std::vector<std::string>{spaced + ": OK", a + ": OK"}));
    EXPECT_EQ(Shown(find), (std::vector<std::string>{a, inFolder, spaced}));
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.err,
              "velmora-cli: " + dir_.Path("none.txt") + ": No such file or directory\n");
}

TEST_F(ListingTest, ParallelJobsGiveTheSameResultsInTheSameOrder) {
    std::vector<std::string> args{"set", "--json", "--copyright", "1"};
    for (int i = 0; i < 12; ++i) {
        args.push_back(Plain("f" + std::to_string(i) + ".mp3", 3 + i));
    }
    // The missing file makes each run exit with 1 and adds a line of its own to the JSON output:
    // 12 files and this one give 13.
    args.push_back(dir_.Path("missing.mp3"));
    std::vector<std::string> parallel = args;
    parallel.insert(parallel.begin() + 1, {"--jobs", "4"});
    std::vector<std::string> undo = args;
    undo[3] = "0";

    const ProcessResult sequential = Cli(args);
    // This has to come between the two runs: without it the parallel run would find the files
    // already changed and report something else.
    const ProcessResult back = Cli(undo);
    const ProcessResult inParallel = Cli(parallel);

    EXPECT_EQ(inParallel.out, sequential.out);
    EXPECT_EQ(inParallel.err, sequential.err);
    EXPECT_EQ(inParallel.exitStatus, 1);
    EXPECT_EQ(back.exitStatus, 1);
    EXPECT_EQ(JsonLines(inParallel.out).size(), 13u);
}

// A folder search meets what is not audio: a PCM WAVE file, a text named .mp3,
// and bytes that only begin like a frame.
TEST_F(ListingTest, WhatAFolderSearchFindsThatIsNotAudioIsSkippedWhatIsNamedFails) {
    fs::create_directories(dir_.Path("album"));
    const std::string song = Plain("album/song.mp3");
    const std::string pcm =
        dir_.Write("album/pcm.wav", WaveFile(ByteVector(64, 0), WaveLayout().Format(1)));
    const std::string text = dir_.Write("album/text.mp3", StreamBuilder().Text("notes").Bytes());
    const std::string utf16 = dir_.Write("album/utf16.mp3", ByteVector{0xFF, 0xFE, 'h', 0, 'i', 0});
    const std::string album = dir_.Path("album");
    const std::string list = dir_.Path("list.txt");
    std::ofstream(list) << text << "\n";
    const ByteVector pcmBefore = ReadFile(pcm);
    const std::vector<std::string> skipped = {
        pcm + ": skipped (not supported: a PCM WAVE file)",
        text + ": skipped (not MPEG audio: no frame sync where the audio should start (at byte 0))",
        utf16 + ": skipped (not MPEG audio: no frame header at byte 288, where the first frame "
                "ends)"};

    struct Case {
        std::vector<std::string> command;
        std::vector<std::string> skipped; // the lines of the skipped files
        std::string summary;
    };
    const Case cases[] = {
        {{"show"}, skipped, "4 files: 1 read, 3 skipped, 0 failed"},
        {{"check"}, skipped, "4 files: 1 healthy, 3 skipped, 0 failed"},
        {{"set", "--copyright", "1"}, skipped, "4 files: 1 changed, 3 skipped, 0 failed"},
    };
    for (const Case& c : cases) {
        auto run = [&](std::vector<std::string> extra) {
            std::vector<std::string> args = c.command;
            args.insert(args.end(), extra.begin(), extra.end());
            return Cli(args);
        };
        const std::string name = c.command.front();
        const ProcessResult searched = run({album});
        EXPECT_EQ(searched.exitStatus, 0) << name << searched.err;
        const std::vector<std::string> out = Lines(searched.out);
        for (const std::string& line : c.skipped) {
            EXPECT_NE(std::find(out.begin(), out.end(), line), out.end()) << name << searched.out;
        }
        // The whole of standard error is compared, so a skipped file must leave no message there
        // beyond the count in the summary.
        EXPECT_EQ(searched.err, "velmora-cli: " + c.summary + "\n") << name;

        const ProcessResult quiet = run({"-q", album});
        EXPECT_EQ(quiet.out.find("skipped"), std::string::npos) << name << quiet.out;
        EXPECT_EQ(quiet.exitStatus, 0) << name;

        // Asked for by name, on the command line or in a list, or with --strict: a failure.
        const ProcessResult named = run({album, text});
        const ProcessResult listed = run({"-T", list, album});
        const ProcessResult strict = run({"--strict", album});
        for (const ProcessResult* failing : {&named, &listed, &strict}) {
            EXPECT_EQ(failing->exitStatus, 1) << name << failing->err;
            EXPECT_NE(failing->err.find("velmora-cli: " + text + ": not MPEG audio"),
                      std::string::npos)
                << name << failing->err;
            EXPECT_EQ(failing->out.find(skipped[1]), std::string::npos) << name;
        }
        // Only --strict is checked for the PCM file, as the other two runs do not name it and may
        // still skip it.
        EXPECT_NE(strict.err.find("velmora-cli: " + pcm + ": not supported"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(pcm), pcmBefore);

    // Results come in name order: pcm.wav, song.mp3, text.mp3, utf16.mp3. A skipped file counts as
    // ok, with its cause under reason and both error fields null.
    const std::vector<json> lines = JsonLines(Cli({"show", "--json", album}).out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (json{{"path", pcm},
                              {"ok", true},
                              {"error", nullptr},
                              {"error_code", nullptr},
                              {"result", "skipped"},
                              {"reason", "not supported: a PCM WAVE file"}}));
    EXPECT_EQ(lines[1]["path"], song);
    EXPECT_EQ(JsonLines(Cli({"set", "--json", "--original", "0", album}).out).at(0)["result"],
              "skipped");
}

// A sub-folder swapped for a link to another folder after the listing (one
// atomic exchange, as an attacker would do it): its files fail to open with a
// reason that says so, and no file of the link's target is touched; a link to
// a file that the search meets is not followed either, but the same link
// named on the command line is.
TEST_F(ListingTest, FilesFoundInAFolderAreOpenedBeneathItWithoutFollowingLinks) {
    for (const char* folder : {"lib/zsub", "elsewhere"}) {
        fs::create_directories(dir_.Path(folder));
    }
    std::vector<std::string> top;
    // Numbers from 1000 to 1299 have the same width, so name order is also the order of creation,
    // and 300 result lines are far more than the small pipe holds.
    for (int i = 0; i < 300; ++i) {
        top.push_back(Plain("lib/a" + std::to_string(1000 + i) + ".mp3"));
    }
    const std::string inSub = Plain("lib/zsub/x.mp3");
    const std::string target = Plain("elsewhere/x.mp3");
    const std::string named = Plain("elsewhere/named.mp3");
    // Both zsub and decoy lie directly in lib, so the relative target still leads to elsewhere
    // once the two have changed places.
    fs::create_symlink("../elsewhere", dir_.Path("lib/decoy"));
    fs::create_symlink("../elsewhere/named.mp3", dir_.Path("lib/link.mp3"));
    const testsupport::ByteVector before = ReadFile(target);

    // The run waits, its results unread in a small pipe, while still among
    // the folder's own files, which come before its sub-folders.
    int out[2];
    int err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    // The kernel may round the size up and returns what it really set, so the threshold below is
    // worked out from that and not from 4096.
    const int capacity = ::fcntl(out[1], F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execl(VELMORA_CLI, VELMORA_CLI, "set", "--no-journal", "--copyright", "1",
                dir_.Path("lib").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Full but for less than two result lines: the run cannot get past it.
    const int nearlyFull = capacity - 200;
    int unread = 0;
    // FIONREAD tells how many bytes wait in the pipe without taking them out. The loop gives up
    // after 20000 waits of a millisecond, about 20 seconds.
    for (int tries = 0; tries < 20000 && unread < nearlyFull; ++tries) {
        ::ioctl(out[0], FIONREAD, &unread);
        ::usleep(1000);
    }
    ASSERT_GE(unread, nearlyFull) << "the run never waited for its output to be read";
    // After the exchange zsub is the link to elsewhere, and decoy is the real folder with its
    // x.mp3. At no moment is the name zsub absent, so the run cannot fail merely because the
    // folder is gone.
    ASSERT_EQ(::renameat2(AT_FDCWD, dir_.Path("lib/zsub").c_str(), AT_FDCWD,
                          dir_.Path("lib/decoy").c_str(), RENAME_EXCHANGE),
              0);
    // Emptying the pipe lets the run go on to zsub. Reading must come before waitpid, since a
    // child blocked on a full pipe would never exit, and it ends only because the parent closed
    // its own write ends.
    const std::string results = ReadAll(out[0]);
    const std::string errors = ReadAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const ProcessResult direct =
        Cli({"set", "--no-journal", "--copyright", "1", dir_.Path("lib/link.mp3")});

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(Lines(results).size(), top.size());
    // link.mp3 is one of lib's own files, so its error precedes that of x.mp3 in the sub-folder.
    // The 302 are 300 songs and these two; decoy, a link to a folder, is not counted.
    EXPECT_EQ(errors, "velmora-cli: " + dir_.Path("lib/link.mp3") +
                          ": cannot open: is a symbolic link, which a folder search does not "
                          "follow\nvelmora-cli: " +
                          inSub +
                          ": cannot open: a folder on its path was replaced by a symbolic "
                          "link\nvelmora-cli: 302 files: 300 changed, 2 failed\n");
    EXPECT_EQ(ReadFile(target), before);
    // The original x.mp3 is now found under decoy, and it too must be unchanged.
    EXPECT_EQ(ReadFile(dir_.Path("lib/decoy/x.mp3")), before);
    EXPECT_EQ(direct.exitStatus, 0) << direct.err;
    EXPECT_NE(ReadFile(named), before);
}

} // namespace
