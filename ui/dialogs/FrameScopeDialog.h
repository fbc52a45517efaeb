// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace velmora {

// Frame Setting: whether single-file saving rewrites the first frame header
// only or every frame header. OK stores the choice and closes with 1; Cancel
// and Esc close with 2 and store nothing.
class FrameScopeDialog : public QDialog {
    Q_OBJECT

  public:
    // firstFrameOnly: the setting edited, read at every showing.
    FrameScopeDialog(bool& firstFrameOnly, QWidget* parent = nullptr);

    QRadioButton* firstFrameOnlyButton() const { return firstFrameOnlyButton_; }
    QRadioButton* allFramesButton() const { return allFramesButton_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void onOkClicked();

    QGroupBox* scopeGroup_;
    QRadioButton* firstFrameOnlyButton_;
    QRadioButton* allFramesButton_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    bool& firstFrameOnly_;
};

} // namespace velmora
