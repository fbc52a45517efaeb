// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/MappedCopy.h"

#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

namespace velmora {

namespace {

// Where a bus error during this thread's copy goes; null outside a copy.
// Volatile, as the handler reads it: the compiler would otherwise see no
// reader of the store before the copy and drop it.
thread_local sigjmp_buf* volatile copyInterrupted = nullptr;
struct sigaction previousBusAction {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (copyInterrupted != nullptr) {
        siglongjmp(*copyInterrupted, 1);
    }
    // Not a copy's: whoever handled SIGBUS before handles it, or its default
    // ends the process when the faulting instruction runs again.
    if ((previousBusAction.sa_flags & SA_SIGINFO) != 0) {
        previousBusAction.sa_sigaction(signal, info, context);
        return;
    }
    ::sigaction(SIGBUS, &previousBusAction, nullptr);
}

void TakeBusErrors() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousBusAction);
    });
}

} // namespace

bool CopyFromMapping(uint8_t* to, const uint8_t* from, size_t size) {
    TakeBusErrors();
    sigjmp_buf interrupted;
    if (sigsetjmp(interrupted, 1) != 0) {
        copyInterrupted = nullptr;
        return false;
    }
    copyInterrupted = &interrupted;
    std::memcpy(to, from, size);
    copyInterrupted = nullptr;
    return true;
}

} // namespace velmora
