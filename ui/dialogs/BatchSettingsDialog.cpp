// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/BatchSettingsDialog.h"

#include "dialogs/DialogFit.h"
#include "dialogs/DialogFrame.h"
#include "editor/MessageDialogDesign.h"
#include "widgets/FlagItems.h"
#include "widgets/FocusedWheel.h"

#include <QKeyEvent>
#include <QShowEvent>

namespace velmora {

namespace {

constexpr int kRowHeight = 17;
constexpr int kListHeight = 22;
constexpr int kSettingsButtonHeight = 25;

QComboBox* PickOnlyList(const QStringList& items, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    list->addItems(items);
    list->setCurrentIndex(-1);
    list->setEnabled(false);
    TakeWheelOnlyWhenFocused(*list);
    return list;
}

QPushButton* PlainButton(const char* text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Not even when focused may Qt make a button the dialog's default.
    button->setAutoDefault(false);
    return button;
}

} // namespace

BatchSettingsDialog::BatchSettingsDialog(BatchSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings) {
    ApplyDialogFrame(*this, "batchSettingsDialog", "Multiple Mode Settings", QSize(445, 272));
    createControls();
    FitToTexts(*this);
    // The two groups stay one column.
    GrowWidth(*scopeGroup, flagsGroup->width());
    GrowWidth(*flagsGroup, scopeGroup->width());
}

void BatchSettingsDialog::createControls() {
    // Created in tab order.
    scopeGroup = PlaceControl(new QGroupBox(" Rewrites ", this), "scopeGroup", {8, 8, 422, 48});
    firstFrameOnlyButton = PlaceControl(new QRadioButton("The First Frame Only", scopeGroup),
                                        "firstFrameOnlyButton", {16, 20, 153, kRowHeight});
    allFramesButton = PlaceControl(new QRadioButton("All Frames", scopeGroup), "allFramesButton",
                                   {232, 20, 113, kRowHeight});

    flagsGroup = PlaceControl(new QGroupBox(" Flags ", this), "flagsGroup", {8, 62, 422, 84});
    const QStringList noYes = FlagItems(kNoYesNames);
    privateBox =
        PlaceControl(new QCheckBox("Private", flagsGroup), "privateBox", {16, 21, 81, kRowHeight});
    privateList =
        PlaceControl(PickOnlyList(noYes, flagsGroup), "privateList", {110, 17, 97, kListHeight});
    originalBox = PlaceControl(new QCheckBox("Original", flagsGroup), "originalBox",
                               {224, 21, 65, kRowHeight});
    originalList =
        PlaceControl(PickOnlyList(noYes, flagsGroup), "originalList", {312, 17, 97, kListHeight});
    copyrightBox = PlaceControl(new QCheckBox("Copyrighted", flagsGroup), "copyrightBox",
                                {16, 54, 89, kRowHeight});
    copyrightList =
        PlaceControl(PickOnlyList(noYes, flagsGroup), "copyrightList", {110, 50, 97, kListHeight});
    emphasisBox = PlaceControl(new QCheckBox("Emphasis", flagsGroup), "emphasisBox",
                               {224, 54, 81, kRowHeight});
    emphasisList = PlaceControl(PickOnlyList(FlagItems(kEmphasisNames), flagsGroup), "emphasisList",
                                {312, 50, 97, kListHeight});

    keepTimeStampsBox = PlaceControl(new QCheckBox("Don't update time stamps", this),
                                     "keepTimeStampsBox", {16, 158, 177, kRowHeight});
    removeItemsBox = PlaceControl(new QCheckBox("Remove succesful items from the list box", this),
                                  "removeItemsBox", {16, 181, 273, kRowHeight});
    checkItemsBox = PlaceControl(new QCheckBox("Check listed Items by default", this),
                                 "checkItemsBox", {16, 202, 209, kRowHeight});
    subFoldersBox = PlaceControl(new QCheckBox("Search files in Sub-directories.", this),
                                 "subFoldersBox", {16, 224, 216, kRowHeight});
    noErrorPromptBox = PlaceControl(new QCheckBox("Don't show error dialog.", this),
                                    "noErrorPromptBox", {16, 244, 209, kRowHeight});
    okButton =
        PlaceControl(PlainButton("&OK", this), "okButton", {355, 199, 75, kSettingsButtonHeight});
    cancelButton = PlaceControl(PlainButton("&Cancel", this), "cancelButton",
                                {356, 231, 75, kSettingsButtonHeight});

    for (const FlagRow& row : flagRows()) {
        QComboBox* list = row.list;
        connect(row.box, &QCheckBox::toggled, list, &QComboBox::setEnabled);
        list->setAccessibleName(row.box->text());
    }
    connect(okButton, &QPushButton::clicked, this, &BatchSettingsDialog::onOkClicked);
    connect(cancelButton, &QPushButton::clicked, this, &BatchSettingsDialog::reject);
}

std::array<BatchSettingsDialog::FlagRow, 4> BatchSettingsDialog::flagRows() const {
    return {{
        {privateBox, privateList, &RewriteChoices::setPrivate, &RewriteChoices::privateIndex},
        {originalBox, originalList, &RewriteChoices::setOriginal, &RewriteChoices::originalIndex},
        {copyrightBox, copyrightList, &RewriteChoices::setCopyrighted,
         &RewriteChoices::copyrightedIndex},
        {emphasisBox, emphasisList, &RewriteChoices::setEmphasis, &RewriteChoices::emphasisIndex},
    }};
}

void BatchSettingsDialog::onOkClicked() {
    RewriteChoices& choices = settings_.choices;
    choices.firstFrameOnly = firstFrameOnlyButton->isChecked();
    choices.keepTimeStamps = keepTimeStampsBox->isChecked();
    settings_.removeItems = removeItemsBox->isChecked();
    settings_.checkItems = checkItemsBox->isChecked();
    settings_.subFolders = subFoldersBox->isChecked();
    settings_.noErrorPrompt = noErrorPromptBox->isChecked();
    for (const FlagRow& row : flagRows()) {
        choices.*row.on = row.box->isChecked();
        choices.*row.value = row.list->currentIndex();
    }
    done(DialogResult::kOk);
}

void BatchSettingsDialog::reject() {
    done(DialogResult::kCancel);
}

void BatchSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    // At its design place on the screen, not centred.
    PlaceFrameAt(*this, QPoint(397, 65));
    const RewriteChoices& choices = settings_.choices;
    firstFrameOnlyButton->setChecked(choices.firstFrameOnly);
    allFramesButton->setChecked(!choices.firstFrameOnly);
    keepTimeStampsBox->setChecked(choices.keepTimeStamps);
    removeItemsBox->setChecked(settings_.removeItems);
    checkItemsBox->setChecked(settings_.checkItems);
    subFoldersBox->setChecked(settings_.subFolders);
    noErrorPromptBox->setChecked(settings_.noErrorPrompt);
    for (const FlagRow& row : flagRows()) {
        row.box->setChecked(choices.*row.on);
        // A box already in that state sends no toggle.
        row.list->setEnabled(choices.*row.on);
        const int32_t index = choices.*row.value;
        row.list->setCurrentIndex(index >= 0 && index < row.list->count() ? int(index) : -1);
    }
}

void BatchSettingsDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        }
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace velmora
