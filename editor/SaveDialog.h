// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MessageDialog.h"

// Asks before the open file is written: OK or Cancel.
class TSaveDBox : public TMessageDBox {
    Q_OBJECT

  public:
    explicit TSaveDBox(QWidget* parent = nullptr);
};

extern TSaveDBox* SaveDBox;
