// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/MessageDialog.h"

#include "dialogs/DialogFrame.h"
#include "widgets/PathText.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Builds a message box from the design of its kind, with a label for each line and a button for
// each answer, and closes with the result of the button clicked. The button at the cancel index
// gets the reject role whatever its result; results other than yes and no count as accepting.
// exec(showing) fills in the texts before it runs the box, and reject() answers in the name of the
// cancel button.
QDialogButtonBox::ButtonRole RoleOf(const MessageDialogDesign& design, size_t index) {
    if (static_cast<int>(index) == design.cancelButton) {
        return QDialogButtonBox::RejectRole;
    }
    switch (design.buttons[index].result) {
    case DialogResult::kYes:
        return QDialogButtonBox::YesRole;
    case DialogResult::kNo:
        return QDialogButtonBox::NoRole;
    default:
        return QDialogButtonBox::AcceptRole;
    }
}

} // namespace

MessageDialog::MessageDialog(MessageDialogKind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      design_(DesignOf(kind)) {
    auto* contents = new QVBoxLayout;
    contents->setContentsMargins(8, 8, 8, 8);
    contents->setSpacing(0);
    for (size_t i = 0; i < design_.lines.size(); ++i) {
        auto* label = new QLabel(QString::fromStdString(design_.lines[i]));
        // Object names count from 1, while setLine and line count from 0: index 0 is "line1".
        label->setObjectName(QStringLiteral("line%1").arg(i + 1));
        contents->addWidget(label);
        labels_.push_back(label);
    }
    contents->addStretch();
    contents->addSpacing(6);

    QDialogButtonBox* row = ButtonsInOrder(Qt::Horizontal);
    row->setCenterButtons(true);
    for (size_t i = 0; i < design_.buttons.size(); ++i) {
        const DialogButton& design = design_.buttons[i];
        QPushButton* button = AddButton(*row, design.objectName.c_str(),
                                        QString::fromStdString(design.caption), RoleOf(design_, i));
        button->setDefault(static_cast<int>(i) == design_.defaultButton);
        const int result = design.result;
        // The result is captured by value, since the loop's variables are gone when the click
        // comes.
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons_.push_back(button);
    }
    contents->addWidget(row);
    ApplyDialogFrame(*this, design_.objectName.c_str(), QString::fromStdString(design_.caption),
                     QSize(design_.clientWidth, design_.clientHeight), contents);
}

// Each line given needs a label in the design. Labels beyond the given lines keep their last text.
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

// With cancelButton 1 the box closes with the result of buttons[1]; a negative index means there
// is no such button.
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
    // Set at each showing, because a box shown again would otherwise keep the focus where it was
    // left.
    buttons_.at(design_.defaultButton)->setFocus();
    if (design_.beepOnShow) {
        QApplication::beep();
    }
}

// Other keys, and Esc where a cancel button exists, go on to QDialog, which turns Esc into
// reject().
void MessageDialog::keyPressEvent(QKeyEvent* event) {
    // Without a cancel button Esc stands for nothing.
    if (event->key() == Qt::Key_Escape && design_.cancelButton < 0) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velmora
