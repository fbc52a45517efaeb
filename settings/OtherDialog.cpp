// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/OtherDialog.h"

#include "editor/MainForm.h"
#include "editor/MessageDesigns.h"
#include "settings/OtherSetting.h"
#include "settings/SettingsDialogDesign.h"
#include "settings/WidgetControls.h"

#include <QShowEvent>

// Runs the Other Setting dialog, a single check box over an option of the main window. Each show
// by the program runs FormShow, which centres the dialog and fills the box through ReadSetting;
// OKBtnClick passes the box's state to WriteSetting. Both functions look Form1 up when called, so
// it must exist by the first show.
TOtherDBox* OtherDBox = nullptr;

TOtherDBox::TOtherDBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ReadSetting([] { return Form1->DontUpdateTimeStamp(); }),
      WriteSetting([](bool value) { Form1->SetDontUpdateTimeStamp(value); }) {
    ApplySettingsDialogDesign(*this, "OtherDBox", "Other Setting", 288, 78);
    CreateControls();
}

void TOtherDBox::CreateControls() {
    CheckBox1 = PlaceControl(new QCheckBox("Don't update time stamp", this), "CheckBox1",
                             {12, 28, 180, 20});
    OKBtn = PlaceControl(new QPushButton("&OK", this), "OKBtn", {204, 10, 75, 25});
    CancelBtn = PlaceControl(new QPushButton("&Cancel", this), "CancelBtn", {204, 44, 75, 25});
    // Enter presses OK from the check box; with the focus on Cancel it presses Cancel.
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TOtherDBox::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TOtherDBox::reject);
}

void TOtherDBox::FormShow() {
    CenterOnScreen(*this);
    WidgetControls controls(*this);
    ShowOtherSetting(controls, ReadSetting());
}

void TOtherDBox::OKBtnClick() {
    // A local is needed because the option is reached through a setter, not a reference.
    bool dontUpdateTimeStamp = false;
    StoreOtherSetting(WidgetControls(*this), dontUpdateTimeStamp);
    WriteSetting(dontUpdateTimeStamp);
    done(DialogResult::OK);
}

void TOtherDBox::reject() {
    done(DialogResult::Cancel);
}

void TOtherDBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restoring a minimized dialog must not reset an unsaved tick or centre the window again.
    if (!event->spontaneous())
        FormShow();
}
