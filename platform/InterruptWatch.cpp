// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InterruptWatch.h"

#include <csignal>
#include <initializer_list>

namespace velmora {

namespace {

// The handler only stores the signal's number, which callers poll; a later signal overwrites an
// earlier one.
volatile std::sig_atomic_t requested = 0;

void Request(int signal) {
    requested = signal;
}

} // namespace

void InterruptWatch::Install() {
    struct sigaction action {};
    action.sa_handler = Request;
    sigemptyset(&action.sa_mask);
    // Lets restartable system calls resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

int InterruptWatch::RequestedSignal() {
    return requested;
}

} // namespace velmora
