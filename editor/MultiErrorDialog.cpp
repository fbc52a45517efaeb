// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MultiErrorDialog.h"

// Sets up the batch's error prompt from its design; the global pointer is null until CreateWindows
// sets it.
TMultiErrorDBox* MultiErrorDBox = nullptr;

TMultiErrorDBox::TMultiErrorDBox(QWidget* parent)
    : TMessageDBox(MessageDialogKind::MultiError, parent) {
    setObjectName("MultiErrorDBox");
}
