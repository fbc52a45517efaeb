// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogFrame.h"

#include <QScreen>

namespace velmora {

void ApplyDialogFrame(QDialog& dialog, const char* objectName, const QString& caption,
                      QSize clientSize) {
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setWindowTitle(caption);
    QFont font("Arial");
    font.setPixelSize(12);
    dialog.setFont(font);
    dialog.setFixedSize(clientSize);
}

void CenterOnScreen(QWidget& window) {
    if (const QScreen* where = window.screen()) {
        window.move(where->availableGeometry().center() - window.rect().center());
    }
}

} // namespace velmora
