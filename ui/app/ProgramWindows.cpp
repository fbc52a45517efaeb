// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramWindows.h"

namespace velmora {

// Builds both windows and links them by callbacks: one lends the path field's look to the batch
// window, the other lets the main window run it modally.
ProgramWindows::ProgramWindows() : mainWindow_(std::make_unique<MainWindow>()) {
    MainWindow* main = mainWindow_.get();
    batchWindow_ = new BatchWindow([main] { return main->pathFieldLook(); }, main);
    BatchWindow* batch = batchWindow_;
    main->setMultipleCommand([batch] { batch->exec(); });
}

void ProgramWindows::closeForSignal() {
    batchWindow_->closeForSignal();
    mainWindow_->closeForSignal();
}

} // namespace velmora
