// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MessageDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

namespace {

// Turns a dialog design into a working Qt dialog. The constructor lays out one label for each line
// and a centred row of buttons, and a click ends the dialog through done with that button's
// result. Esc and closing go through reject, which looks up the cancel button's result instead.
// What must happen anew at each showing, such as placing and focus, is in FormShow, called from
// showEvent.
constexpr int Margin = 8;
constexpr int LineHeight = 16;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonGap = 6;

} // namespace

TMessageDBox::TMessageDBox(MessageDialogKind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      design_(DesignOf(kind)) {
    QFont font("Arial");
    font.setPixelSize(12);
    setFont(font);
    setWindowTitle(QString::fromStdString(design_.caption));
    setFixedSize(design_.clientWidth, design_.clientHeight);

    for (size_t i = 0; i < design_.lines.size(); ++i) {
        auto* label = new QLabel(QString::fromStdString(design_.lines[i]), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        // Line i starts at 8 + 16 * i, so the second line takes y 24 up to 40.
        label->setGeometry(Margin, Margin + static_cast<int>(i) * LineHeight, width() - 2 * Margin,
                           LineHeight);
        labels_.push_back(label);
    }

    const int count = static_cast<int>(design_.buttons.size());
    // Two buttons take 2 * 75 + 6 = 156 pixels; in a dialog 229 wide they start at x = 36 and x =
    // 117.
    const int rowWidth = count * ButtonWidth + (count - 1) * ButtonGap;
    int x = (width() - rowWidth) / 2;
    const int y = height() - Margin - ButtonHeight;
    for (int i = 0; i < count; ++i) {
        const DialogButton& design = design_.buttons[i];
        auto* button = new QPushButton(QString::fromStdString(design.caption), this);
        button->setObjectName(QString::fromStdString(design.objectName));
        button->setGeometry(x, y, ButtonWidth, ButtonHeight);
        button->setDefault(i == design_.defaultButton);
        const int result = design.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons_.push_back(button);
        x += ButtonWidth + ButtonGap;
    }
}

void TMessageDBox::SetCaption(const QString& caption) {
    setWindowTitle(caption);
}

void TMessageDBox::SetLine(int index, const QString& text) {
    // The index is checked: one without a label, negative ones included, throws std::out_of_range.
    labels_.at(index)->setText(text);
}

QString TMessageDBox::Line(int index) const {
    return labels_.at(index)->text();
}

// Goes to done with the cancel button's own result, since QDialog's version would give 0, which is
// none of the buttons' results.
void TMessageDBox::reject() {
    done(design_.cancelButton >= 0 ? design_.buttons[design_.cancelButton].result
                                   : DialogResult::Cancel);
}

void TMessageDBox::FormShow() {
    if (const QScreen* where = screen())
        move(where->availableGeometry().center() - rect().center());
    // Set at each showing, because a dialog shown again may still have its focus on the button
    // used last.
    buttons_.at(design_.defaultButton)->setFocus();
    if (design_.beepOnShow)
        QApplication::beep();
}

void TMessageDBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored; the dialog must not jump back to the centre or beep then.
    if (!event->spontaneous())
        FormShow();
}

void TMessageDBox::keyPressEvent(QKeyEvent* event) {
    // Without a cancel button Esc stands for nothing.
    if (event->key() == Qt::Key_Escape && design_.cancelButton < 0) {
        // Stops the key here; QDialog's handler would call reject and close the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
