// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// Turns SIGINT, SIGTERM and SIGHUP into a request to stop that a run over
// many files looks at between two files, instead of ending the program in
// the middle of one.
class InterruptWatch {
  public:
    static void Install();
    // The signal that asked to stop, 0 while none did.
    static int RequestedSignal();
};

} // namespace velmora
