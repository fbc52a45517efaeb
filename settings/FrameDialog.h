// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

// Frame Setting: whether single-file saving rewrites the first frame header
// only or every frame header. OK closes with 1, Cancel and Esc with 2.
class TFrameDBox : public QDialog {
    Q_OBJECT

  public:
    explicit TFrameDBox(QWidget* parent = nullptr);

    // The setting edited: Form1's FirstFrameOnly.
    std::function<bool()> ReadSetting;
    std::function<void(bool)> WriteSetting;

    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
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

extern TFrameDBox* FrameDBox;
