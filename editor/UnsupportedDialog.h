// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MessageDialog.h"

// Tells that the file holds no audio layout the engine reads.
class TUnsupportedDBox : public TMessageDBox {
    Q_OBJECT

  public:
    explicit TUnsupportedDBox(QWidget* parent = nullptr);
};

extern TUnsupportedDBox* UnsupportedDBox;
