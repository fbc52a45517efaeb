// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartUp.h"
#include "platform/StopSignals.h"

int main(int argc, char** argv) {
    // Before Qt starts its threads, so that every thread holds them.
    velmora::StopSignals::Hold();
    return velmora::RunProgram(argc, argv);
}
