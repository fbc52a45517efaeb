// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QSize>
#include <QString>

namespace velmora {

// What every small dialog of the program shares: Arial 12 pixels high, an
// object name, a caption, and a layout that makes the dialog at least its
// designed client size and otherwise as large as its texts need in the font,
// scale and style it got. The user cannot resize it.
void ApplyDialogFrame(QDialog& dialog, const char* objectName, const QString& caption,
                      QSize clientSize, QLayout* contents);

// A row or column of buttons in the order they are added (left to right, top
// to bottom), whatever order the desktop's own dialogs use.
QDialogButtonBox* ButtonsInOrder(Qt::Orientation orientation);

// Adds a named button with its role to the box.
QPushButton* AddButton(QDialogButtonBox& buttons, const char* objectName, const QString& text,
                       QDialogButtonBox::ButtonRole role);

} // namespace velmora
