// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InterruptGuard.h"
#include "platform/InterruptWatch.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace velmora;

namespace {

// Raises SIGHUP while an InterruptGuard lives and expects InterruptWatch to report it only once
// the guard is gone; Install() must come first, as an unhandled SIGHUP ends the process.
TEST(InterruptTest, SignalsWaitForTheGuardAndBecomeARequest) {
    InterruptWatch::Install();
    ASSERT_EQ(InterruptWatch::RequestedSignal(), 0);
    {
        const InterruptGuard hold;
        ASSERT_EQ(::raise(SIGHUP), 0);
        EXPECT_EQ(InterruptWatch::RequestedSignal(), 0) << "held while the guard lives";
    }
    EXPECT_EQ(InterruptWatch::RequestedSignal(), SIGHUP);
}

} // namespace
