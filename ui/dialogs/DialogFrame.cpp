// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogFrame.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace velmora {

void ApplyDialogFrame(QDialog& dialog, const char* objectName, const QString& caption,
                      QSize clientSize, QLayout* contents) {
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setWindowTitle(caption);
    QFont font("Arial");
    font.setPixelSize(12);
    dialog.setFont(font);

    // The contents share one cell with a spacer of the designed size, so
    // that the cell, and with it the dialog, is the larger of the two.
    auto* frame = new QGridLayout(&dialog);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSizeConstraint(QLayout::SetFixedSize);
    frame->addItem(new QSpacerItem(clientSize.width(), clientSize.height(), QSizePolicy::Minimum,
                                   QSizePolicy::Minimum),
                   0, 0);
    frame->addLayout(contents, 0, 0);
    // Sized now rather than at the first showing, and again by Qt whenever a
    // text or the font changes.
    frame->activate();
}

QDialogButtonBox* ButtonsInOrder(Qt::Orientation orientation) {
    auto* buttons = new QDialogButtonBox(orientation);
    // The layout that keeps OK before Cancel and Yes before No, as designed;
    // some desktops would turn the row round.
    buttons->setStyleSheet(QStringLiteral("QDialogButtonBox { button-layout: 0; }"));
    return buttons;
}

QPushButton* AddButton(QDialogButtonBox& buttons, const char* objectName, const QString& text,
                       QDialogButtonBox::ButtonRole role) {
    QPushButton* button = buttons.addButton(text, role);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

} // namespace velmora
