// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ExecutablePath.h"
#include "tests/support/StreamBuilder.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace velmora;

// The windows need an application object; without a display they draw
// offscreen. Each test process keeps its settings file in a folder of its own,
// so that tests running side by side never read each other's settings.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const testsupport::TempDir settingsFolder;
    SetExecutablePathForTests(settingsFolder.Path("velmora"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
