// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CannotOpenDialog.h"

// Fixes the message kind and the object name of the shared message box.
TCannotOpenDBox* CannotOpenDBox = nullptr;

TCannotOpenDBox::TCannotOpenDBox(QWidget* parent)
    : TMessageDBox(MessageDialogKind::CannotOpen, parent) {
    setObjectName("CannotOpenDBox");
}
