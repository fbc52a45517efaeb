// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

namespace velmora {

// Other Setting: whether single-file saving puts the file's time stamps back.
// OK stores the choice and closes with 1; Cancel, Esc and the close box close
// with 2 and store nothing.
class TimeStampDialog : public QDialog {
    Q_OBJECT

  public:
    // keepTimeStamps: the setting edited, read at every showing.
    TimeStampDialog(bool& keepTimeStamps, QWidget* parent = nullptr);

    QCheckBox* keepTimeStampsBox() const { return keepTimeStampsBox_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void onOkClicked();

    QCheckBox* keepTimeStampsBox_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    bool& keepTimeStamps_;
};

} // namespace velmora
