// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SaveFailDialog.h"

// Sets up the rewrite failure message; the global pointer is null outside the windows' lifetime.
TRewriteFailDBox* RewriteFailDBox = nullptr;

TRewriteFailDBox::TRewriteFailDBox(QWidget* parent)
    : TMessageDBox(MessageDialogKind::RewriteFail, parent) {
    setObjectName("RewriteFailDBox");
}
