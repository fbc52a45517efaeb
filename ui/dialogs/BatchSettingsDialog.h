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
// closes with 1; Cancel and the close box close with 2. Neither button is a
// default or cancel button: Esc does nothing, and Enter presses a button only
// when that button has the focus.
class BatchSettingsDialog : public QDialog {
    Q_OBJECT

  public:
    // settings: the options edited, read at every showing.
    BatchSettingsDialog(BatchSettings& settings, QWidget* parent = nullptr);

    QGroupBox* scopeGroup;
    QRadioButton* firstFrameOnlyButton;
    QRadioButton* allFramesButton;
    QGroupBox* flagsGroup;
    QCheckBox* privateBox;
    QComboBox* privateList;
    QCheckBox* originalBox;
    QComboBox* originalList;
    QCheckBox* copyrightBox;
    QComboBox* copyrightList;
    QCheckBox* emphasisBox;
    QComboBox* emphasisList;
    QCheckBox* keepTimeStampsBox;
    QCheckBox* removeItemsBox;
    QCheckBox* checkItemsBox;
    QCheckBox* subFoldersBox;
    QCheckBox* noErrorPromptBox;
    QPushButton* okButton;
    QPushButton* cancelButton;

    void onOkClicked();
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // One flag: its check box, its list, and its two fields of the choices.
    struct FlagRow {
        QCheckBox* box;
        QComboBox* list;
        bool RewriteChoices::*on;
        int32_t RewriteChoices::*value;
    };

    void createControls();
    std::array<FlagRow, 4> flagRows() const;

    BatchSettings& settings_;
};

} // namespace velmora
