// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MessageDialogDesign.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <vector>

namespace velmora {

// A small message dialog built from its design: text lines at the top left,
// a row of buttons below them, at least the designed size and as large as
// its texts need, no close box. Each button closes the dialog with its
// result; Enter presses the default button and Esc the cancel button where
// there is one.
class MessageDialog : public QDialog {
    Q_OBJECT

  public:
    explicit MessageDialog(MessageDialogKind kind, QWidget* parent = nullptr);

    // Puts the showing's caption and lines in and runs the dialog modally.
    int exec(const DialogShowing& showing);
    using QDialog::exec;

    void setCaption(const QString& caption);
    void setLine(int index, const QString& text);
    QString line(int index) const;
    QPushButton* button(int index) const { return buttons_.at(index); }

    // Closing the dialog any other way than by a button gives Cancel.
    void reject() override;

  protected:
    // Centres the dialog on the screen and, for most kinds, beeps.
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    const MessageDialogDesign& design_;
    std::vector<QLabel*> labels_;
    std::vector<QPushButton*> buttons_;
};

} // namespace velmora
