// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InterruptGuard.h"

#include <pthread.h>

namespace velmora {

// Blocks the signals for the calling thread; the destructor restores the saved mask, so an inner
// guard's end keeps an outer one's block.
InterruptGuard::InterruptGuard() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

InterruptGuard::~InterruptGuard() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace velmora
