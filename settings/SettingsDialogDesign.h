// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QRect>
#include <QString>

// The common frame of the settings dialogs: Arial 12 pixels high, a fixed
// client area, and controls placed at their design places.
void ApplySettingsDialogDesign(QDialog& dialog, const char* name, const char* caption,
                               int clientWidth, int clientHeight);

// Gives a control its control name as object name and its design place.
template <typename Control> Control* PlaceControl(Control* control, const char* name, QRect place) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}

void CenterOnScreen(QWidget& window);
