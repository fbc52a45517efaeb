// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>

namespace velmora {

// Holds SIGINT, SIGTERM and SIGHUP while a file is being written: one that
// arrives meanwhile acts once the guard ends, when the file is complete, so
// none of them leaves a file half-written. Guards may nest.
class InterruptGuard {
  public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

  private:
    sigset_t previous_{};
};

} // namespace velmora
