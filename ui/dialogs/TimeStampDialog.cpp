// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/TimeStampDialog.h"

#include "dialogs/DialogFrame.h"
#include "editor/MessageDialogDesign.h"
#include "widgets/WindowPlacement.h"

#include <QHBoxLayout>
#include <QShowEvent>

namespace velmora {

// Edits one boolean owned by the caller through a check box. The dialog keeps a reference to it,
// so the variable must outlive the dialog. Each showing copies the setting into the box, OK copies
// the box back before closing, and Cancel and Esc go through reject(), which leaves the setting as
// it was.
TimeStampDialog::TimeStampDialog(bool& keepTimeStamps, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      keepTimeStamps_(keepTimeStamps) {
    keepTimeStampsBox_ = new QCheckBox("Don't update time stamp");
    keepTimeStampsBox_->setObjectName("keepTimeStampsBox");

    QDialogButtonBox* buttons = ButtonsInOrder(Qt::Vertical);
    okButton_ = AddButton(*buttons, "okButton", "&OK", QDialogButtonBox::AcceptRole);
    cancelButton_ = AddButton(*buttons, "cancelButton", "&Cancel", QDialogButtonBox::RejectRole);
    connect(okButton_, &QPushButton::clicked, this, &TimeStampDialog::onOkClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &TimeStampDialog::reject);

    auto* contents = new QHBoxLayout;
    contents->setContentsMargins(12, 8, 10, 8);
    contents->setSpacing(12);
    contents->addWidget(keepTimeStampsBox_, 1);
    contents->addWidget(buttons);
    ApplyDialogFrame(*this, "timeStampDialog", "Other Setting", QSize(288, 78), contents);
}

void TimeStampDialog::onOkClicked() {
    keepTimeStamps_ = keepTimeStampsBox_->isChecked();
    done(DialogResult::kOk);
}

void TimeStampDialog::reject() {
    done(DialogResult::kCancel);
}

void TimeStampDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored.
    // Refilling the box then would throw away a tick the user has not confirmed yet.
    if (event->spontaneous()) {
        return;
    }
    CenterOnScreen(*this);
    // A button that had the focus at the last showing took its place.
    okButton_->setDefault(true);
    keepTimeStampsBox_->setChecked(keepTimeStamps_);
}

} // namespace velmora
