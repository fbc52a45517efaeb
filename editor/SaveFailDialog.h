// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MessageDialog.h"

// Tells that writing the headers or the file failed.
class TRewriteFailDBox : public TMessageDBox {
    Q_OBJECT

  public:
    explicit TRewriteFailDBox(QWidget* parent = nullptr);
};

extern TRewriteFailDBox* RewriteFailDBox;
