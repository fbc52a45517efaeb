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

    QGroupBox* scopeGroup;
    QRadioButton* firstFrameOnlyButton;
    QRadioButton* allFramesButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

    void onOkClicked();
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool& firstFrameOnly_;
};

} // namespace velmora
