// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/MessageDialog.h"

#include "dialogs/DialogFrame.h"
#include "widgets/PathText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShowEvent>

namespace velmora {

namespace {

constexpr int kMargin = 8;
constexpr int kLineHeight = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 6;

} // namespace

MessageDialog::MessageDialog(MessageDialogKind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      design_(DesignOf(kind)) {
    ApplyDialogFrame(*this, design_.objectName.c_str(), QString::fromStdString(design_.caption),
                     QSize(design_.clientWidth, design_.clientHeight));

    for (size_t i = 0; i < design_.lines.size(); ++i) {
        auto* label = new QLabel(QString::fromStdString(design_.lines[i]), this);
        label->setObjectName(QStringLiteral("line%1").arg(i + 1));
        label->setGeometry(kMargin, kMargin + static_cast<int>(i) * kLineHeight,
                           width() - 2 * kMargin, kLineHeight);
        labels_.push_back(label);
    }

    const int count = static_cast<int>(design_.buttons.size());
    const int rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    int x = (width() - rowWidth) / 2;
    const int y = height() - kMargin - kButtonHeight;
    for (int i = 0; i < count; ++i) {
        const DialogButton& design = design_.buttons[i];
        auto* button = new QPushButton(QString::fromStdString(design.caption), this);
        button->setObjectName(QString::fromStdString(design.objectName));
        button->setGeometry(x, y, kButtonWidth, kButtonHeight);
        button->setDefault(i == design_.defaultButton);
        const int result = design.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons_.push_back(button);
        x += kButtonWidth + kButtonGap;
    }
}

int MessageDialog::exec(const DialogShowing& showing) {
    setCaption(PathToText(showing.caption));
    for (size_t i = 0; i < showing.lines.size(); ++i) {
        setLine(static_cast<int>(i), QString::fromStdString(showing.lines[i]));
    }
    return exec();
}

void MessageDialog::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

void MessageDialog::setLine(int index, const QString& text) {
    labels_.at(index)->setText(text);
}

QString MessageDialog::line(int index) const {
    return labels_.at(index)->text();
}

void MessageDialog::reject() {
    done(design_.cancelButton >= 0 ? design_.buttons[design_.cancelButton].result
                                   : DialogResult::kCancel);
}

void MessageDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    CenterOnScreen(*this);
    buttons_.at(design_.defaultButton)->setFocus();
    if (design_.beepOnShow) {
        QApplication::beep();
    }
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
    // Without a cancel button Esc stands for nothing.
    if (event->key() == Qt::Key_Escape && design_.cancelButton < 0) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velmora
