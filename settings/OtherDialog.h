// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include <functional>

// Other Setting: whether single-file saving puts the file's time stamps back.
// OK closes with 1; Cancel, Esc and the close box with 2.
class TOtherDBox : public QDialog {
    Q_OBJECT

  public:
    explicit TOtherDBox(QWidget* parent = nullptr);

    // The setting edited: Form1's DontUpdateTimeStamp.
    std::function<bool()> ReadSetting;
    std::function<void(bool)> WriteSetting;

    QCheckBox* CheckBox1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void FormShow();
    void OKBtnClick();
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
};

extern TOtherDBox* OtherDBox;
