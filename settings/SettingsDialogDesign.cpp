// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsDialogDesign.h"

#include <QScreen>

// Gives a settings dialog its name, caption, font and fixed client size, and centres a window on
// its screen.
void ApplySettingsDialogDesign(QDialog& dialog, const char* name, const char* caption,
                               int clientWidth, int clientHeight) {
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setWindowTitle(QString::fromLatin1(caption));
    QFont font("Arial");
    font.setPixelSize(12);
    dialog.setFont(font);
    dialog.setFixedSize(clientWidth, clientHeight);
}

void CenterOnScreen(QWidget& window) {
    // Screen centre minus half the window's size gives its top left corner; without a screen the
    // window stays put.
    if (const QScreen* where = window.screen())
        window.move(where->availableGeometry().center() - window.rect().center());
}
