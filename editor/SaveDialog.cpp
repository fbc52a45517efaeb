// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SaveDialog.h"

// Sets up the save question; the pointer is null until CreateWindows runs.
TSaveDBox* SaveDBox = nullptr;

TSaveDBox::TSaveDBox(QWidget* parent) : TMessageDBox(MessageDialogKind::Save, parent) {
    setObjectName("SaveDBox");
}
