// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MessageDesigns.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <vector>

// The common form of the small message dialogs: text lines at the top left,
// a row of buttons below them, a fixed size, no close box. Each button closes
// the dialog with its result; Enter presses the default button and Esc the
// cancel button where there is one.
class TMessageDBox : public QDialog {
    Q_OBJECT

  public:
    explicit TMessageDBox(MessageDialogKind kind, QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    void SetLine(int index, const QString& text);
    QString Line(int index) const;
    QPushButton* Button(int index) const { return buttons_.at(index); }

    // Closing the dialog any other way than by a button gives Cancel.
    void reject() override;

  protected:
    // Centres the dialog on the screen and, for most kinds, beeps.
    virtual void FormShow();
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    const MessageDialogDesign& design_;
    std::vector<QLabel*> labels_;
    std::vector<QPushButton*> buttons_;
};
