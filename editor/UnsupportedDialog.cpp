// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/UnsupportedDialog.h"

// Sets up the unsupported format message; the global pointer is null until CreateWindows sets it.
TUnsupportedDBox* UnsupportedDBox = nullptr;

TUnsupportedDBox::TUnsupportedDBox(QWidget* parent)
    : TMessageDBox(MessageDialogKind::Unsupported, parent) {
    setObjectName("UnsupportedDBox");
}
