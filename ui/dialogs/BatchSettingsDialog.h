// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace velmora {

// Multiple Mode Settings: every option of the multiple-file window. Each flag
// check box enables the list beside it. OK stores every control, also the
// pick of a list whose box is not checked (-1 for a list without a pick), and
// closes with 1; Cancel, Esc and the close box close with 2. Enter presses
// OK, or the button the keyboard stands on.
class BatchSettingsDialog : public QDialog {
    Q_OBJECT

  public:
    // settings: the options edited, read at every showing.
    BatchSettingsDialog(BatchSettings& settings, QWidget* parent = nullptr);

    QGroupBox* scopeGroup() const { return scopeGroup_; }
    QRadioButton* firstFrameOnlyButton() const { return firstFrameOnlyButton_; }
    QRadioButton* allFramesButton() const { return allFramesButton_; }
    QGroupBox* flagsGroup() const { return flagsGroup_; }
    QCheckBox* privateBox() const { return privateBox_; }
    QComboBox* privateList() const { return privateList_; }
    QCheckBox* originalBox() const { return originalBox_; }
    QComboBox* originalList() const { return originalList_; }
    QCheckBox* copyrightBox() const { return copyrightBox_; }
    QComboBox* copyrightList() const { return copyrightList_; }
    QCheckBox* emphasisBox() const { return emphasisBox_; }
    QComboBox* emphasisList() const { return emphasisList_; }
    QCheckBox* keepTimeStampsBox() const { return keepTimeStampsBox_; }
    QCheckBox* removeItemsBox() const { return removeItemsBox_; }
    QCheckBox* checkItemsBox() const { return checkItemsBox_; }
    QCheckBox* subFoldersBox() const { return subFoldersBox_; }
    QCheckBox* noErrorPromptBox() const { return noErrorPromptBox_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void onOkClicked();

    // One flag: its check box, its list, and its two fields of the choices.
    struct FlagRow {
        QCheckBox* box;
        QComboBox* list;
        bool RewriteChoices::*on;
        int32_t RewriteChoices::*value;
    };

    void createControls();
    QLayout* createLayout();
    std::array<FlagRow, 4> flagRows() const;

    QGroupBox* scopeGroup_;
    QRadioButton* firstFrameOnlyButton_;
    QRadioButton* allFramesButton_;
    QGroupBox* flagsGroup_;
    QCheckBox* privateBox_;
    QComboBox* privateList_;
    QCheckBox* originalBox_;
    QComboBox* originalList_;
    QCheckBox* copyrightBox_;
    QComboBox* copyrightList_;
    QCheckBox* emphasisBox_;
    QComboBox* emphasisList_;
    QCheckBox* keepTimeStampsBox_;
    QCheckBox* removeItemsBox_;
    QCheckBox* checkItemsBox_;
    QCheckBox* subFoldersBox_;
    QCheckBox* noErrorPromptBox_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    BatchSettings& settings_;
};

} // namespace velmora
