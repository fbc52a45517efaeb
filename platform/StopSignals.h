// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

// SIGINT, SIGTERM and SIGHUP, held for the whole process and taken in one
// place.
//
// Hold() blocks them. Called first in main(), before any thread exists, it
// blocks them in every thread the program makes later as well, so that no
// thread is ever ended by them in the middle of a write. A signal then waits
// on one descriptor (a signalfd) until the program takes it where that is
// safe: the command line between two files, the windows on their event loop.
// Child processes start with the three unblocked.
class StopSignals {
  public:
    // False, and the signals act as before, when no descriptor can be made.
    static bool Hold();
    // Readable while a signal waits to be taken; -1 unless held.
    static int Descriptor();
    // The first signal taken, taking those waiting without waiting; 0 while
    // none came. Any thread may ask.
    static int Requested();
    // A stop the program asks of itself, as if signal had come: for one
    // that is not held, such as SIGPIPE, when the reader of the output has
    // gone. Any thread may ask; the first stop counts.
    static void Request(int signal);
};

} // namespace velmora
