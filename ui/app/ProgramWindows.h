// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batchwindow/BatchWindow.h"
#include "mainwindow/MainWindow.h"

#include <memory>

namespace velmora {

// The program's two windows, created once at start-up in this order: the
// main window, then the multiple-file window, which it opens and which takes
// the path field's look from it. Each window owns the dialogs it opens.
class ProgramWindows {
  public:
    ProgramWindows();

    MainWindow& mainWindow() { return *mainWindow_; }
    BatchWindow& batchWindow() { return *batchWindow_; }

    // Closes both windows for a signal, as their close boxes would, saving
    // their settings: a running batch stops before its next file; unsaved
    // flag changes in the main window are dropped, as nobody can be asked.
    void closeForSignal();

  private:
    std::unique_ptr<MainWindow> mainWindow_;
    // A child of the main window, which opens it.
    BatchWindow* batchWindow_;
};

} // namespace velmora
