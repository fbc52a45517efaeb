// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/FrameScopeDialog.h"

#include "dialogs/DialogFrame.h"
#include "editor/MessageDialogDesign.h"
#include "widgets/WindowPlacement.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velmora {

// Edits one bool of the caller through a pair of radio buttons. Each showing started by the
// program loads the bool into the buttons, and OK writes it back before closing, while Cancel and
// Esc go through reject() and leave it alone. The bool is held by reference, so it must outlive
// the dialog.
FrameScopeDialog::FrameScopeDialog(bool& firstFrameOnly, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      firstFrameOnly_(firstFrameOnly) {
    scopeGroup_ = new QGroupBox(" Rewrites ");
    scopeGroup_->setObjectName("scopeGroup");
    firstFrameOnlyButton_ = new QRadioButton("The First Frame Only");
    firstFrameOnlyButton_->setObjectName("firstFrameOnlyButton");
    firstFrameOnlyButton_->setChecked(true);
    allFramesButton_ = new QRadioButton("All Frames");
    allFramesButton_->setObjectName("allFramesButton");
    auto* choices = new QVBoxLayout(scopeGroup_);
    choices->setContentsMargins(8, 4, 8, 4);
    choices->addWidget(firstFrameOnlyButton_);
    choices->addWidget(allFramesButton_);

    QDialogButtonBox* buttons = ButtonsInOrder(Qt::Vertical);
    okButton_ = AddButton(*buttons, "okButton", "&OK", QDialogButtonBox::AcceptRole);
    cancelButton_ = AddButton(*buttons, "cancelButton", "&Cancel", QDialogButtonBox::RejectRole);
    connect(okButton_, &QPushButton::clicked, this, &FrameScopeDialog::onOkClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &FrameScopeDialog::reject);

    auto* contents = new QHBoxLayout;
    contents->setContentsMargins(8, 6, 10, 6);
    contents->setSpacing(12);
    contents->addWidget(scopeGroup_, 1);
    contents->addWidget(buttons);
    // Comes last, as it takes the finished contents, sets them into the dialog and sizes it.
    ApplyDialogFrame(*this, "frameScopeDialog", "Frame Setting", QSize(308, 91), contents);
}

void FrameScopeDialog::onOkClicked() {
    firstFrameOnly_ = firstFrameOnlyButton_->isChecked();
    done(DialogResult::kOk);
}

// Replaces QDialog's own result of 0 for Esc with the cancel result.
void FrameScopeDialog::reject() {
    done(DialogResult::kCancel);
}

void FrameScopeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the desktop keeps the choice not yet stored.
    if (event->spontaneous()) {
        return;
    }
    CenterOnScreen(*this);
    // A button that had the focus at the last showing took its place.
    okButton_->setDefault(true);
    // One of the two calls checks a button, and that unchecks the other.
    firstFrameOnlyButton_->setChecked(firstFrameOnly_);
    allFramesButton_->setChecked(!firstFrameOnly_);
}

} // namespace velmora
