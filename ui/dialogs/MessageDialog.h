// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MessageDialogDesign.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <vector>

namespace velmora {

// A small message dialog built from its design: text lines at the top left,
// a row of buttons below them, a fixed size (grown where a font wider than the
// intended one needs it), no close box. Each button closes the dialog with its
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
    // Grows the dialog where its lines or buttons do not fit in the font it
    // got; the buttons stay a centred row.
    void fitToTexts();
    void centreButtons();

    const MessageDialogDesign& design_;
    std::vector<QLabel*> labels_;
    std::vector<QPushButton*> buttons_;
};

} // namespace velmora
