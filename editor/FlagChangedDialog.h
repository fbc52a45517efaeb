// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MessageDialog.h"

// Asks whether to save pending changes: Yes, No or Cancel.
class TFlagChangedDBox : public TMessageDBox {
    Q_OBJECT

  public:
    explicit TFlagChangedDBox(QWidget* parent = nullptr);
};

extern TFlagChangedDBox* FlagChangedDBox;
