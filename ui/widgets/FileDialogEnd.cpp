// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FileDialogEnd.h"

#include <QApplication>
#include <QWidget>

namespace velmora {

// Closes the visible top-level popups before activating the window, since an open popup would go
// on taking the keys.
void GiveKeyboardBackAfterFileDialog(QWidget& window) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowType() == Qt::Popup && top->isVisible()) {
            top->close();
        }
    }
    window.activateWindow();
}

} // namespace velmora
