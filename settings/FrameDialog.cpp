// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FrameDialog.h"

#include "editor/MainForm.h"
#include "editor/MessageDesigns.h"
#include "settings/FrameSetting.h"
#include "settings/SettingsDialogDesign.h"
#include "settings/WidgetControls.h"

#include <QShowEvent>

// Builds a dialog that edits one bool through a pair of replaceable functions. Showing it reads
// the setting into two radio buttons; OK reads them back, writes the setting and closes. Cancel
// closes without writing.
TFrameDBox* FrameDBox = nullptr;

// The two functions look at Form1 only when called, so Form1 must exist by the first show, not yet
// at construction.
TFrameDBox::TFrameDBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ReadSetting([] { return Form1->FirstFrameOnly(); }),
      WriteSetting([](bool value) { Form1->SetFirstFrameOnly(value); }) {
    ApplySettingsDialogDesign(*this, "FrameDBox", "Frame Setting", 308, 91);
    CreateControls();
}

void TFrameDBox::CreateControls() {
    GroupBox1 = PlaceControl(new QGroupBox(" Rewrites ", this), "GroupBox1", {8, 6, 201, 77});
    RadioButton1 = PlaceControl(new QRadioButton("The First Frame Only", GroupBox1), "RadioButton1",
                                {16, 22, 177, 20});
    RadioButton2 =
        PlaceControl(new QRadioButton("All Frames", GroupBox1), "RadioButton2", {16, 48, 177, 20});
    // Radio buttons with the same parent exclude each other, so checking one clears the other.
    RadioButton1->setChecked(true);
    OKBtn = PlaceControl(new QPushButton("&OK", this), "OKBtn", {222, 12, 75, 25});
    CancelBtn = PlaceControl(new QPushButton("&Cancel", this), "CancelBtn", {222, 48, 75, 25});
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TFrameDBox::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TFrameDBox::reject);
}

void TFrameDBox::FormShow() {
    CenterOnScreen(*this);
    WidgetControls controls(*this);
    ShowFrameSetting(controls, ReadSetting());
}

void TFrameDBox::OKBtnClick() {
    bool firstFrameOnly = false;
    StoreFrameSetting(WidgetControls(*this), firstFrameOnly);
    // Written before done(), so code waiting for the dialog to close finds the new value.
    WriteSetting(firstFrameOnly);
    done(DialogResult::OK);
}

// QDialog calls this for Esc too, which gives Esc the Cancel button's result.
void TFrameDBox::reject() {
    done(DialogResult::Cancel);
}

void TFrameDBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, as when a minimised window returns; reloading
    // then would discard a choice not yet confirmed.
    if (!event->spontaneous())
        FormShow();
}
