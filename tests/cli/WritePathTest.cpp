// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-cli where the file system or the user acts during a rewrite: a
// time that cannot be kept, an interruption between files, and a rewrite
// cut short inside a file.
#include "CliTestSupport.h"
#include "ProcessRunner.h"

#include "engine/FrameCrc.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

using namespace velmora;
using namespace testsupport;

namespace {

constexpr size_t kFrameLength = 417;
constexpr int kFrames = 200;

ByteVector Song() {
    return StreamBuilder().Frames(FrameSpec{}, kFrames).Bytes();
}

// Whether every header of a file written by Song() has the copyright bit
// (all), or none has (none).
enum class Copyright { All, None, Mixed };
Copyright CopyrightOf(const std::string& path) {
    const ByteVector bytes = ReadFile(path);
    int set = 0;
    for (size_t at = 0; at + 4 <= bytes.size(); at += kFrameLength) {
        set += (bytes[at + 3] >> 3) & 1;
    }
    return set == kFrames ? Copyright::All : set == 0 ? Copyright::None : Copyright::Mixed;
}

// Journals stay in the test's own folder.
class WritePathTest : public clitest::CliFixture {};

TEST_F(WritePathTest, ATimeThatCannotBeKeptFailsTheFileAndSaysWhy) {
    if (::geteuid() != 0 || !ToolAvailable("setpriv")) {
        GTEST_SKIP() << "needs root and setpriv to act as a user who may write but not own a file";
    }
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Root().c_str(), 0755), 0);
    const std::string path = dir.Write("song.mp3", Song());
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const std::vector<std::string> asNobody{"setpriv",        "--reuid=65534", "--regid=65534",
                                            "--clear-groups", VELMORA_CLI,     "set",
                                            "--no-journal",   "--copyright",   "1"};

    std::vector<std::string> keep = asNobody;
    keep.push_back(path);
    const ProcessResult kept = RunProcess(keep);
    EXPECT_EQ(kept.exitStatus, 1);
    EXPECT_EQ(kept.out, "");
    EXPECT_EQ(kept.err, "velmora-cli: " + path +
                            ": rewritten, but the modification time could not be kept: "
                            "Operation not permitted\n");
    EXPECT_EQ(CopyrightOf(path), Copyright::All);

    // Back to 0, as a file that holds the asked flags is not written at all.
    std::vector<std::string> touch = asNobody;
    touch.back() = "0";
    touch.insert(touch.end(), {"--no-keep-times", path});
    const ProcessResult touched = RunProcess(touch);
    EXPECT_EQ(touched.exitStatus, 0);
    EXPECT_EQ(touched.out, path + ": OK\n");
    EXPECT_EQ(CopyrightOf(path), Copyright::None);
}

// Runs velmora-cli, sends SIGINT as soon as its first result line is out,
// and collects the rest.
struct Interrupted {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

Interrupted RunAndInterrupt(std::vector<std::string> args) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Interrupted result;
    char c = 0;
    while (::read(out[0], &c, 1) == 1) {
        result.out += c;
        if (c == '\n') {
            break;
        }
    }
    ::kill(child, SIGINT);
    result.out += ReadAll(out[0]);
    result.err = ReadAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST_F(WritePathTest, AnInterruptionStopsBeforeTheNextFileAndSaysWhatWasDone) {
    // One job, and parallel jobs whose files already begun are completed and reported.
    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        TempDir dir;
        constexpr int kFiles = 300;
        std::vector<std::string> paths;
        for (int i = 0; i < kFiles; ++i) {
            paths.push_back(dir.Write("song" + std::to_string(i) + ".mp3", Song()));
        }
        std::vector<std::string> args{VELMORA_CLI, "set", "--jobs", jobs, "--copyright", "1"};
        args.insert(args.end(), paths.begin(), paths.end());

        const Interrupted run = RunAndInterrupt(args);

        EXPECT_EQ(run.exitStatus, 128 + SIGINT);
        std::istringstream lines(run.out);
        int done = 0;
        for (std::string line; std::getline(lines, line); ++done) {
            EXPECT_EQ(line, paths[static_cast<size_t>(done)] + ": OK");
        }
        EXPECT_GE(done, 1);
        EXPECT_LT(done, kFiles) << "the run went on after the interruption";
        EXPECT_EQ(run.err, "velmora-cli: interrupted; " + std::to_string(done) + " of " +
                               std::to_string(kFiles) + " files done\n");
        // Each file is whole: rewritten when reported, untouched otherwise.
        for (int i = 0; i < kFiles; ++i) {
            EXPECT_EQ(CopyrightOf(paths[static_cast<size_t>(i)]),
                      i < done ? Copyright::All : Copyright::None)
                << i;
        }
        // What was done was recorded, so it can be undone.
        EXPECT_EQ(RunProcess({VELMORA_CLI, "undo", "--quiet"}).exitStatus, 0);
        for (int i = 0; i < done; ++i) {
            EXPECT_EQ(CopyrightOf(paths[static_cast<size_t>(i)]), Copyright::None) << i;
        }
    }
}

// Every header already holds the asked flags, but a kill stopped the write
// of the last one's CRC: the rerun is not "unchanged", it completes the file.
TEST_F(WritePathTest, ARewriteCutShortIsCompletedByRunningTheSameCommandAgain) {
    FrameSpec spec;
    spec.crc = true;
    ByteVector before = StreamBuilder().Frames(spec, kFrames).Bytes();
    for (size_t at = 0; at + kFrameLength <= before.size(); at += kFrameLength) {
        const std::span<const uint8_t> frame(before.data() + at, kFrameLength);
        const uint16_t crc = FrameCrc::Compute(frame, FrameCrc::CoveredBits(frame));
        before[at + 4] = static_cast<uint8_t>(crc >> 8);
        before[at + 5] = static_cast<uint8_t>(crc & 0xFF);
    }
    TempDir dir;
    const std::vector<std::string> set{"set", "--no-journal", "--copyright", "1"};
    auto run = [&](const std::string& path) {
        std::vector<std::string> args = set;
        args.push_back(path);
        return clitest::Cli(args);
    };
    const std::string complete = dir.Write("complete.mp3", before);
    ASSERT_EQ(run(complete).exitStatus, 0);
    ByteVector cut = ReadFile(complete);
    const size_t lastCrc = (kFrames - 1) * kFrameLength + 4;
    std::copy_n(before.begin() + lastCrc, 2, cut.begin() + lastCrc);
    const std::string path = dir.Write("cut.mp3", cut);

    const ProcessResult rerun = run(path);
    EXPECT_EQ(rerun.exitStatus, 0);
    EXPECT_EQ(rerun.out, path + ": OK\n");
    EXPECT_EQ(ReadFile(path), ReadFile(complete));
}

} // namespace
