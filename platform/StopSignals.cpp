// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StopSignals.h"

#include <atomic>
#include <csignal>

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace velmora {

namespace {

// Blocks the stop signals, reads them back from a signalfd and keeps the first as the process's
// stop number. A descriptor of -1 means not held and a requested of 0 means no stop yet. Both
// writers swap only from 0, so a later signal never replaces the first.
std::atomic<int> descriptor{-1};
std::atomic<int> requested{0};

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

// A program started from here (a browser opened by a link) is no part of
// this one and must stop when told to.
void UnblockInChild() {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace

bool StopSignals::Hold() {
    if (descriptor.load() >= 0) {
        return true;
    }
    const sigset_t set = StopSet();
    sigset_t previous;
    // Blocking comes before the signalfd: a signal arriving unblocked would take its usual action
    // instead of waiting for the descriptor.
    if (pthread_sigmask(SIG_BLOCK, &set, &previous) != 0) {
        return false;
    }
    const int fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return false;
    }
    pthread_atfork(nullptr, nullptr, UnblockInChild);
    descriptor.store(fd);
    return true;
}

int StopSignals::Descriptor() {
    return descriptor.load();
}

int StopSignals::Requested() {
    const int fd = descriptor.load();
    signalfd_siginfo info{};
    // The descriptor is non-blocking, so an empty one ends the loop. If SIGTERM is read before
    // SIGHUP, 15 is kept and SIGHUP is used up.
    while (fd >= 0 && ::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        int none = 0;
        requested.compare_exchange_strong(none, static_cast<int>(info.ssi_signo));
    }
    return requested.load();
}

void StopSignals::Request(int signal) {
    int none = 0;
    requested.compare_exchange_strong(none, signal);
}

} // namespace velmora
