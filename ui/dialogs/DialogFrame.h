// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>

namespace velmora {

// The frame every small dialog of the program shares: Arial 12 pixels high,
// an object name, a caption and a fixed client size. Dialog sizes are set here
// and grown only where a text would not fit (DialogFit).
void ApplyDialogFrame(QDialog& dialog, const char* objectName, const QString& caption,
                      QSize clientSize);

// Gives a control its object name and its place in the dialog.
template <typename Control> Control* PlaceControl(Control* control, const char* name, QRect place) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}

// Put the window's outer frame, title bar included, centred on the screen's
// available area, or with its top left corner at a point of the screen, the
// same at every showing. Called when the window is shown.
void CenterOnScreen(QWidget& window);
void PlaceFrameAt(QWidget& window, QPoint topLeft);

} // namespace velmora
