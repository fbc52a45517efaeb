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
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <array>
#include <fstream>
#include <regex>
#include <sstream>

using namespace velmora;
using namespace testsupport;
using namespace clitest;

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

// Runs velmora-cli, sends signal as soon as its first result line is out,
// and collects the rest.
struct Interrupted {
    int exitStatus = -1;
    std::string out;
    std::string err;
    timespec sent{}; // when the signal was sent
};

// Starts the program args[0] with its output and errors going to the write
// ends of the pipes out and err, which are closed here.
pid_t StartWritingTo(std::vector<std::string>& args, const int (&out)[2], const int (&err)[2]) {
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
    return child;
}

Interrupted RunAndInterrupt(std::vector<std::string> args, int signal) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        return {};
    }
    const pid_t child = StartWritingTo(args, out, err);
    Interrupted result;
    char c = 0;
    while (::read(out[0], &c, 1) == 1) {
        result.out += c;
        if (c == '\n') {
            break;
        }
    }
    ::clock_gettime(CLOCK_REALTIME, &result.sent);
    ::kill(child, signal);
    result.out += clitest::ReadAll(out[0]);
    result.err = clitest::ReadAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool Later(const timespec& a, const timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

TEST_F(WritePathTest, AnInterruptionStopsBeforeTheNextFileAndSaysWhatWasDone) {
    // One job, and parallel jobs, which begin no file once the signal came and
    // complete and report those begun before.
    for (const auto& [jobs, signal] : {std::pair{"1", SIGINT}, std::pair{"2", SIGTERM}}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        TempDir dir;
        constexpr int kFiles = 300;
        std::vector<std::string> paths;
        for (int i = 0; i < kFiles; ++i) {
            paths.push_back(dir.Write("song" + std::to_string(i) + ".mp3", Song()));
        }
        std::vector<std::string> args{VELMORA_CLI, "set", "--jobs", jobs, "--copyright", "1"};
        args.insert(args.end(), paths.begin(), paths.end());

        const Interrupted run = RunAndInterrupt(args, signal);

        EXPECT_EQ(run.exitStatus, 128 + signal);
        std::istringstream lines(run.out);
        int done = 0;
        for (std::string line; std::getline(lines, line); ++done) {
            EXPECT_EQ(line, paths[static_cast<size_t>(done)] + ": OK");
        }
        EXPECT_GE(done, 1);
        EXPECT_LT(done, kFiles) << "the run went on after the interruption";
        EXPECT_EQ(run.err, "velmora-cli: interrupted; " + std::to_string(done) + " of " +
                               std::to_string(kFiles) + " files done\n");
        // Each file is whole: rewritten when reported, untouched otherwise;
        // only those under way when the signal came changed after it.
        int changedAfter = 0;
        for (int i = 0; i < kFiles; ++i) {
            const std::string& path = paths[static_cast<size_t>(i)];
            EXPECT_EQ(CopyrightOf(path), i < done ? Copyright::All : Copyright::None) << i;
            changedAfter += i < done && Later(clitest::ChangeTime(path), run.sent) ? 1 : 0;
        }
        EXPECT_LE(changedAfter, std::stoi(jobs)) << "a file was begun after the signal";
        // What was done was recorded, so it can be undone.
        EXPECT_EQ(RunProcess({VELMORA_CLI, "undo", "--quiet"}).exitStatus, 0);
        for (int i = 0; i < done; ++i) {
            EXPECT_EQ(CopyrightOf(paths[static_cast<size_t>(i)]), Copyright::None) << i;
        }
    }
}

// The reader of the results has gone (set ... | head -1 once head is done)
// while other jobs are inside their files: the run stops between files, as
// for SIGPIPE but with every file whole, and says no more.
TEST_F(WritePathTest, AReaderThatIsGoneStopsTheRunBetweenFilesWithEveryFileWhole) {
    TempDir dir;
    const ByteVector song = StreamBuilder().Frames(FrameSpec{}, 10 * kFrames).Bytes();
    constexpr int kFiles = 16;
    std::vector<std::string> args{VELMORA_CLI,   "set", "--no-journal", "-j", "4",
                                  "--copyright", "1"};
    for (int i = 0; i < kFiles; ++i) {
        args.push_back(dir.Write("song" + std::to_string(i) + ".mp3", song));
    }
    int out[2];
    int err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    // Nobody reads the results: the first write of one fails.
    ::close(out[0]);
    const pid_t child = StartWritingTo(args, out, err);
    const std::string errors = clitest::ReadAll(err[0]);
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGPIPE);
    EXPECT_EQ(errors, "");
    for (int i = 0; i < kFiles; ++i) {
        const ByteVector now = ReadFile(args[7 + static_cast<size_t>(i)]);
        int set = 0;
        for (size_t at = 0; at + 4 <= now.size(); at += kFrameLength) {
            set += (now[at + 3] >> 3) & 1;
        }
        EXPECT_TRUE(set == 0 || set == 10 * kFrames) << i << ": " << set << " headers changed";
    }
}

// Whether process pid blocks signal, as its status in /proc says.
bool Blocks(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigBlk:", 0) == 0) {
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
        }
    }
    return false;
}

// A signal that comes while the file list is still being read stops the run
// before its first file, with any number of jobs: none is begun.
TEST_F(WritePathTest, ASignalBeforeTheFirstFileBeginsNone) {
    TempDir dir;
    std::string list;
    for (int i = 0; i < 20; ++i) {
        list += dir.Write("song" + std::to_string(i) + ".mp3", Song()) + "\n";
    }
    int input[2];
    int err[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(err), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execl(VELMORA_CLI, VELMORA_CLI, "set", "-j", "2", "--copyright", "1", "-T", "-",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(err[1]);
    ASSERT_EQ(::write(input[1], list.data(), list.size()), static_cast<ssize_t>(list.size()));
    // The list is taken in whole, and the signal is held, before it is sent.
    int unread = 1;
    for (int tries = 0; tries < 2000 && (unread > 0 || !Blocks(child, SIGTERM)); ++tries) {
        ::ioctl(input[0], FIONREAD, &unread);
        ::usleep(1000);
    }
    ::kill(child, SIGTERM);
    ::close(input[1]);
    ::close(input[0]);
    const std::string errors = clitest::ReadAll(err[0]);
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    EXPECT_EQ(errors, "velmora-cli: interrupted; 0 of 20 files done\n");
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(CopyrightOf(dir.Path("song" + std::to_string(i) + ".mp3")), Copyright::None) << i;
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

// Another program writing the file in place from the moment `set` begins to
// write it: one that holds it open (no lease can be had) and one that opens it
// for every write (its open waits for the lease, then asks for it back).
// Whatever the timing, none of its bytes is undone, the file keeps its size,
// and the result says what the file holds.
TEST_F(WritePathTest, AnotherProgramWritingInPlaceKeepsItsBytesAndTheResultIsTrue) {
    constexpr int kManyFrames = 60000;
    constexpr size_t kScribbleAt = 200; // a byte inside each frame's data
    const ByteVector song = StreamBuilder().Frames(FrameSpec{}, kManyFrames).Bytes();
    for (const bool holdsItOpen : {true, false}) {
        SCOPED_TRACE(holdsItOpen ? "holds the file open" : "opens it for every write");
        TempDir dir;
        const std::string path = dir.Write("big.mp3", song);
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t writer = ::fork();
        if (writer == 0) {
            int fd = holdsItOpen ? ::open(path.c_str(), O_RDWR) : -1;
            const int watch = ::inotify_init1(IN_CLOEXEC);
            if (::inotify_add_watch(watch, path.c_str(), IN_MODIFY) < 0) {
                ::_exit(1);
            }
            ::close(started[1]);
            // set's first write, then frame after frame, one byte each, until killed.
            std::array<char, 4096> event{};
            if (::read(watch, event.data(), event.size()) <= 0) {
                ::_exit(1);
            }
            for (size_t k = 0;; ++k) {
                if (!holdsItOpen) {
                    fd = ::open(path.c_str(), O_WRONLY);
                }
                const off_t at = static_cast<off_t>((k % kManyFrames) * kFrameLength + kScribbleAt);
                if (::pwrite(fd, "Z", 1, at) != 1) {
                    ::_exit(1);
                }
                if (!holdsItOpen) {
                    ::close(fd);
                }
                ::usleep(20);
            }
        }
        ::close(started[1]);
        char c = 0;
        ASSERT_EQ(::read(started[0], &c, 1), 0) << "the writer waits";
        ::close(started[0]);
        const ProcessResult run = clitest::Cli({"set", "--no-journal", "--copyright", "1", path});
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);

        const ByteVector after = ReadFile(path);
        ASSERT_EQ(after.size(), song.size());
        // The writer's bytes form an unbroken run from the first frame on:
        // a hole would be one of them undone.
        int scribbled = 0;
        while (scribbled < kManyFrames && after[scribbled * kFrameLength + kScribbleAt] == 'Z') {
            ++scribbled;
        }
        for (int k = scribbled; k < kManyFrames; ++k) {
            ASSERT_EQ(after[k * kFrameLength + kScribbleAt], song[k * kFrameLength + kScribbleAt])
                << "frame " << k << " of " << scribbled << " written";
        }
        int copyrighted = 0;
        for (int k = 0; k < kManyFrames; ++k) {
            copyrighted += (after[k * kFrameLength + 3] >> 3) & 1;
        }
        if (run.exitStatus == 0) {
            EXPECT_EQ(copyrighted, kManyFrames);
        } else {
            EXPECT_EQ(run.exitStatus, 1);
            EXPECT_TRUE(
                std::regex_match(run.err, std::regex("velmora-cli: .*: (changed on disk|opened "
                                                     "by another program) while being "
                                                     "rewritten; not changed\n")))
                << run.err;
            EXPECT_EQ(copyrighted, 0);
        }
    }
}

} // namespace
