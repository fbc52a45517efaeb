// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/MultiSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

// Multiple Mode Settings: every option of the multiple-file window. OK closes
// with 1, Cancel and the close box with 2. Neither button is a default or
// cancel button: Esc does nothing, and Enter presses a button only when that
// button has the focus.
class TMultiSettingDBox : public QDialog {
    Q_OBJECT

  public:
    explicit TMultiSettingDBox(QWidget* parent = nullptr);

    // The options edited: MultiFileDBox's.
    std::function<MultiSettings&()> Settings;

    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QGroupBox* GroupBox2;
    QCheckBox* CheckBox1;
    QComboBox* ComboBox1;
    QCheckBox* CheckBox2;
    QComboBox* ComboBox2;
    QCheckBox* CheckBox3;
    QComboBox* ComboBox3;
    QCheckBox* CheckBox4;
    QComboBox* ComboBox4;
    QCheckBox* CheckBox6;
    QCheckBox* CheckBox5;
    QCheckBox* CheckBox7;
    QCheckBox* CheckBox8;
    QCheckBox* CheckBox9;
    QPushButton* Button1;
    QPushButton* Button2;

    void FormShow();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void Button1Click();
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void CreateControls();
};

extern TMultiSettingDBox* MultiSettingDBox;
