// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/FrameScopeDialog.h"

#include "dialogs/DialogFit.h"
#include "dialogs/DialogFrame.h"
#include "editor/MessageDialogDesign.h"

#include <QShowEvent>

namespace velmora {

FrameScopeDialog::FrameScopeDialog(bool& firstFrameOnly, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      firstFrameOnly_(firstFrameOnly) {
    ApplyDialogFrame(*this, "frameScopeDialog", "Frame Setting", QSize(308, 91));
    scopeGroup = PlaceControl(new QGroupBox(" Rewrites ", this), "scopeGroup", {8, 6, 201, 77});
    firstFrameOnlyButton = PlaceControl(new QRadioButton("The First Frame Only", scopeGroup),
                                        "firstFrameOnlyButton", {16, 22, 177, 20});
    allFramesButton = PlaceControl(new QRadioButton("All Frames", scopeGroup), "allFramesButton",
                                   {16, 48, 177, 20});
    firstFrameOnlyButton->setChecked(true);
    okButton = PlaceControl(new QPushButton("&OK", this), "okButton", {222, 12, 75, 25});
    cancelButton =
        PlaceControl(new QPushButton("&Cancel", this), "cancelButton", {222, 48, 75, 25});
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &FrameScopeDialog::onOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &FrameScopeDialog::reject);
    FitToTexts(*this);
}

void FrameScopeDialog::onOkClicked() {
    firstFrameOnly_ = firstFrameOnlyButton->isChecked();
    done(DialogResult::kOk);
}

void FrameScopeDialog::reject() {
    done(DialogResult::kCancel);
}

void FrameScopeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    CenterOnScreen(*this);
    firstFrameOnlyButton->setChecked(firstFrameOnly_);
    allFramesButton->setChecked(!firstFrameOnly_);
}

} // namespace velmora
