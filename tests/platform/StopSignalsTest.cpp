// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StopSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;

namespace {

// Whether the calling thread blocks SIGTERM.
bool BlocksTerm() {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, SIGTERM) == 1;
}

// True when the forked process ran steps to true and ended by itself.
bool InChildProcess(const std::function<bool()>& steps) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(steps() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The whole process holds them, so the test runs in a child of its own.
TEST(StopSignals, HeldInEveryThreadTheyWaitToBeTakenAndTheFirstTakenCounts) {
    EXPECT_TRUE(InChildProcess([] {
        if (!StopSignals::Hold() || StopSignals::Requested() != 0) {
            return false;
        }
        // A thread made afterwards holds them too: SIGTERM sent from it ends nothing.
        bool threadHolds = false;
        std::thread([&threadHolds] {
            threadHolds = BlocksTerm();
            ::kill(::getpid(), SIGTERM);
        }).join();
        pollfd waiting{StopSignals::Descriptor(), POLLIN, 0};
        const bool readable = ::poll(&waiting, 1, 1000) == 1;
        const bool taken = StopSignals::Requested() == SIGTERM;
        ::kill(::getpid(), SIGHUP);
        const bool firstKept = StopSignals::Requested() == SIGTERM;
        // A program started from here is told to stop as usual.
        const bool childFree = InChildProcess([] { return !BlocksTerm(); });
        return threadHolds && readable && taken && firstKept && childFree &&
               ::poll(&waiting, 1, 0) == 0;
    }));
}

} // namespace
