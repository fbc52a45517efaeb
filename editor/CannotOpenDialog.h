// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MessageDialog.h"

// Tells that the open file cannot be opened or read.
class TCannotOpenDBox : public TMessageDBox {
    Q_OBJECT

  public:
    explicit TCannotOpenDBox(QWidget* parent = nullptr);
};

extern TCannotOpenDBox* CannotOpenDBox;
