// SPDX-License-Identifier: GPL-3.0-or-later
// Lists a folder in the multiple-file window, as a folder dropped on its list,
// and prints three times in milliseconds from the drop: the list filled, the
// flags of every file shown, and every file's whole stream read. Run by
// bench/batch_list_bench.sh, which compares them with velmora-cli show.
//   batch_list_bench FOLDER
#include "batchwindow/BatchWindow.h"
#include "platform/ExecutablePath.h"
#include "tests/support/StreamBuilder.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

using namespace velmora;

namespace {

// Hands events on until done() holds; the window's timer delivers the findings.
void WaitUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: batch_list_bench FOLDER\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const testsupport::TempDir settingsFolder;
    SetExecutablePathForTests(settingsFolder.Path("velmora"));

    BatchWindow window({});
    window.settings().checkItems = true;
    window.settings().subFolders = false;
    window.show();
    QCoreApplication::processEvents();

    FileCheckList& list = *window.fileList();
    QElapsedTimer clock;
    clock.start();
    window.addDroppedPaths({argv[1]});
    const qint64 listed = clock.elapsed();
    const int last = list.count() - 1;
    // The flags of every file are read, in the order of listing, before any
    // whole stream; the whole streams follow in the same order.
    WaitUntil([&] { return list.factsAt(last).depth != FileFacts::Depth::Unread; });
    const qint64 flags = clock.elapsed();
    WaitUntil([&] {
        const FileFacts facts = list.factsAt(last);
        return facts.depth == FileFacts::Depth::Whole || !facts.Readable();
    });
    const qint64 whole = clock.elapsed();
    std::printf("%d %lld %lld %lld\n", list.count(), listed, flags, whole);
    return 0;
}
