// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MessageDialog.h"

// The batch's prompt when one file fails: "C&ontinue" (1) goes on with the
// next file, "&Cancel" (2) stops the batch. The caller sets the caption (the
// failing file's name) and the first line (what went wrong) before showing it.
class TMultiErrorDBox : public TMessageDBox {
    Q_OBJECT

  public:
    explicit TMultiErrorDBox(QWidget* parent = nullptr);

    void SetFirstLine(const QString& text) { SetLine(0, text); }
};

extern TMultiErrorDBox* MultiErrorDBox;
