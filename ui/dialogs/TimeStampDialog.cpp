// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/TimeStampDialog.h"

#include "dialogs/DialogFit.h"
#include "dialogs/DialogFrame.h"
#include "editor/MessageDialogDesign.h"

#include <QShowEvent>

namespace velmora {

TimeStampDialog::TimeStampDialog(bool& keepTimeStamps, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      keepTimeStamps_(keepTimeStamps) {
    ApplyDialogFrame(*this, "timeStampDialog", "Other Setting", QSize(288, 78));
    keepTimeStampsBox = PlaceControl(new QCheckBox("Don't update time stamp", this),
                                     "keepTimeStampsBox", {12, 28, 180, 20});
    okButton = PlaceControl(new QPushButton("&OK", this), "okButton", {204, 10, 75, 25});
    cancelButton =
        PlaceControl(new QPushButton("&Cancel", this), "cancelButton", {204, 44, 75, 25});
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &TimeStampDialog::onOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &TimeStampDialog::reject);
    FitToTexts(*this);
}

void TimeStampDialog::onOkClicked() {
    keepTimeStamps_ = keepTimeStampsBox->isChecked();
    done(DialogResult::kOk);
}

void TimeStampDialog::reject() {
    done(DialogResult::kCancel);
}

void TimeStampDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    CenterOnScreen(*this);
    keepTimeStampsBox->setChecked(keepTimeStamps_);
}

} // namespace velmora
