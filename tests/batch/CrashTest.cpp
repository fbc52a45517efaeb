// SPDX-License-Identifier: GPL-3.0-or-later
// A rewrite of every frame, and the write back of its old flags (undo), killed
// with SIGKILL at random points: every frame header is then the old or the
// new one, the file decodes with its frame CRCs checked, and the same command
// run again completes it byte for byte.
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace velmora;
using namespace testsupport;

namespace {

bool Shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// Runs the driver with args, "slow" added, and kills it after delay
// microseconds (if it has not finished by then); waits for it.
void RunAndKill(std::vector<std::string> args, useconds_t delay) {
    args.insert(args.begin(), VELMORA_CRASH_DRIVER);
    args.emplace_back("slow");
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(VELMORA_CRASH_DRIVER, argv.data());
        ::_exit(127);
    }
    ::usleep(delay);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

int RunDriver(const std::vector<std::string>& args) {
    std::string command = VELMORA_CRASH_DRIVER;
    for (const std::string& arg : args) {
        command += " " + Quoted(arg);
    }
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The offsets of the frame headers of a constant-bitrate stream of
// protected frames without padding variation: found by walking the syncs.
std::vector<size_t> Headers(const ByteVector& bytes) {
    std::vector<size_t> headers;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        if (bytes[at] != 0xFF || (bytes[at + 1] & 0xE0) != 0xE0) {
            break;
        }
        headers.push_back(at);
        const int padding = (bytes[at + 2] >> 1) & 1;
        at += 144000 * 128 / 44100 + padding;
    }
    return headers;
}

// Kills the driver at random points of its command on a copy of before,
// checks what is left, runs it again and expects after.
void KillAndComplete(TempDir& dir, const std::vector<std::string>& command,
                     const ByteVector& before, const ByteVector& after) {
    const std::vector<size_t> headers = Headers(before);
    ASSERT_GT(headers.size(), 1000u);
    std::mt19937 random(std::random_device{}());
    // The slow write of this file takes about 130 milliseconds.
    std::uniform_int_distribution<useconds_t> delay(2000, 130000);
    for (int round = 0; round < 4; ++round) {
        const std::string path = dir.Write("killed.mp3", before);
        std::vector<std::string> args = command;
        args.insert(args.begin() + 1, path);
        // Every other round another descriptor keeps the write lease away.
        const bool shared = round % 2 == 1;
        if (shared) {
            args.emplace_back("shared");
        }
        const useconds_t at = delay(random);
        SCOPED_TRACE(command[0] + (shared ? " without a lease" : "") + " killed after " +
                     std::to_string(at) + " us");
        RunAndKill(args, at);

        const ByteVector killed = ReadFile(path);
        ASSERT_EQ(killed.size(), before.size());
        for (const size_t h : headers) {
            const bool old =
                std::equal(before.begin() + h, before.begin() + h + 6, killed.begin() + h);
            const bool now =
                std::equal(after.begin() + h, after.begin() + h + 6, killed.begin() + h);
            ASSERT_TRUE(old || now) << "header and CRC at " << h;
        }
        EXPECT_TRUE(Shell("test -z \"$(ffmpeg -v error -err_detect crccheck -i " + Quoted(path) +
                          " -f null - 2>&1)\""));
        EXPECT_EQ(RunDriver(args), 0);
        EXPECT_EQ(ReadFile(path), after);
    }
}

// The set, then the undo of it, each killed and completed.
void KillBothWays(TempDir& dir, const std::string& original) {
    const ByteVector before = ReadFile(original);
    const std::string complete = dir.Write("complete.mp3", before);
    ASSERT_EQ(RunDriver({"set", complete}), 0);
    const ByteVector after = ReadFile(complete);
    ASSERT_NE(after, before);
    KillAndComplete(dir, {"set"}, before, after);
    KillAndComplete(dir, {"undo", original}, after, before);
}

TEST(CrashTest, AKilledRewriteOrUndoLeavesEveryHeaderWholeAndCompletesWhenRunAgain) {
    if (!Shell("command -v lame >/dev/null && command -v ffmpeg >/dev/null")) {
        GTEST_SKIP() << "needs lame and ffmpeg";
    }
    TempDir dir;
    const std::string wav = dir.Path("tone.wav");
    ASSERT_TRUE(
        Shell("ffmpeg -v error -f lavfi -i 'sine=frequency=440:duration=40' -ac 2 " + Quoted(wav)));
    // Protected frames (-p): plain CRC-checked audio (-t), then behind an
    // encoder's tag frame whose music CRC covers every other frame.
    for (const char* options : {"-p -t", "-p"}) {
        SCOPED_TRACE(std::string("lame ") + options);
        const std::string original = dir.Path("original.mp3");
        ASSERT_TRUE(Shell(std::string("lame --quiet -b 128 ") + options + " " + Quoted(wav) + " " +
                          Quoted(original)));
        KillBothWays(dir, original);
    }
}

} // namespace
