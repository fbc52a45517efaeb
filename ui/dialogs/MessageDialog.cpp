// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/MessageDialog.h"

#include "dialogs/DialogFit.h"
#include "dialogs/DialogFrame.h"
#include "widgets/PathText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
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

    const int y = height() - kMargin - kButtonHeight;
    for (size_t i = 0; i < design_.buttons.size(); ++i) {
        const DialogButton& design = design_.buttons[i];
        auto* button = new QPushButton(QString::fromStdString(design.caption), this);
        button->setObjectName(QString::fromStdString(design.objectName));
        button->setGeometry(0, y, kButtonWidth, kButtonHeight);
        button->setDefault(static_cast<int>(i) == design_.defaultButton);
        const int result = design.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons_.push_back(button);
    }
    centreButtons();
}

void MessageDialog::centreButtons() {
    int rowWidth = -kButtonGap;
    for (const QPushButton* button : buttons_) {
        rowWidth += button->width() + kButtonGap;
    }
    int x = (width() - rowWidth) / 2;
    for (QPushButton* button : buttons_) {
        button->move(x, button->y());
        x += button->width() + kButtonGap;
    }
}

void MessageDialog::fitToTexts() {
    // A line wider than the screen (a long file name) is cut rather than
    // pushing the buttons off the screen.
    int widest = QWIDGETSIZE_MAX;
    if (const QScreen* where = screen()) {
        widest = where->availableGeometry().width() - 2 * kMargin;
    }
    for (QLabel* label : labels_) {
        GrowWidth(*label, std::min(label->sizeHint().width(), widest));
        GrowHeight(*label, label->sizeHint().height());
    }
    for (QPushButton* button : buttons_) {
        GrowWidth(*button, TextWidth(*button));
    }
    for (QLabel* label : labels_) {
        label->resize(width() - 2 * kMargin, label->height());
    }
    centreButtons();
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
    fitToTexts();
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
