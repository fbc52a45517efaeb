// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/FlagChangedDialog.h"

// Fixes the message kind and object name of the box about pending changes.
TFlagChangedDBox* FlagChangedDBox = nullptr;

TFlagChangedDBox::TFlagChangedDBox(QWidget* parent)
    : TMessageDBox(MessageDialogKind::FlagChanged, parent) {
    setObjectName("FlagChangedDBox");
}
