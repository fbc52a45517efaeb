// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/BatchSettingsDialog.h"

#include "dialogs/DialogFrame.h"
#include "editor/MessageDialogDesign.h"
#include "widgets/FlagItems.h"
#include "widgets/FocusedWheel.h"
#include "widgets/WindowPlacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The designed widths: a flag's list, the columns of the check boxes before
// the lists, so that the lists stand one above the other, and the gap after
// the first column of lists.
constexpr int kListWidth = 97;
constexpr int kFirstBoxColumn = 88;
constexpr int kSecondBoxColumn = 82;
constexpr int kListGap = 11;

// Returns the control it was given with its own type, so that creating, naming and storing it fit
// in one expression.
template <typename Control> Control* Named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A new list is disabled and has no pick; createControls ties its enabled state to a check box and
// showEvent loads the stored pick.
QComboBox* PickOnlyList(const char* name, const QStringList& items) {
    auto* list = Named(new QComboBox, name);
    list->setEditable(false);
    list->addItems(items);
    // Qt selects the first item when items are added to an empty list, so the pick is cleared
    // after addItems, not before.
    list->setCurrentIndex(-1);
    list->setEnabled(false);
    list->setMinimumWidth(kListWidth);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    TakeWheelOnlyWhenFocused(*list);
    return list;
}

} // namespace

// The order of the steps matters: the layout and the tab order use the pointers that
// createControls sets, and setTabOrder needs both widgets in the same window, which holds only
// once ApplyDialogFrame has installed the layout. The settings are kept by reference and must
// outlive the dialog.
BatchSettingsDialog::BatchSettingsDialog(BatchSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings) {
    createControls();
    ApplyDialogFrame(*this, "batchSettingsDialog", "Multiple Mode Settings", QSize(445, 272),
                     createLayout());
    // Each list comes right after its check box. A disabled list is skipped by the Tab key, so it
    // joins the round only while its box is checked.
    QWidget* const tabOrder[] = {
        firstFrameOnlyButton_, allFramesButton_, privateBox_,        privateList_,
        originalBox_,          originalList_,    copyrightBox_,      copyrightList_,
        emphasisBox_,          emphasisList_,    keepTimeStampsBox_, removeItemsBox_,
        checkItemsBox_,        subFoldersBox_,   noErrorPromptBox_,  okButton_,
        cancelButton_};
    // Each call puts one widget behind the one before it, so the pairs must run from front to
    // back: 17 widgets make 16 calls.
    for (size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

// The controls are made without a parent; the layouts built in createLayout give them one, and
// with it an owner.
void BatchSettingsDialog::createControls() {
    scopeGroup_ = Named(new QGroupBox(" Rewrites "), "scopeGroup");
    firstFrameOnlyButton_ = Named(new QRadioButton("The First Frame Only"), "firstFrameOnlyButton");
    allFramesButton_ = Named(new QRadioButton("All Frames"), "allFramesButton");

    flagsGroup_ = Named(new QGroupBox(" Flags "), "flagsGroup");
    const QStringList noYes = FlagItems(kNoYesNames);
    privateBox_ = Named(new QCheckBox("Private"), "privateBox");
    privateList_ = PickOnlyList("privateList", noYes);
    originalBox_ = Named(new QCheckBox("Original"), "originalBox");
    originalList_ = PickOnlyList("originalList", noYes);
    copyrightBox_ = Named(new QCheckBox("Copyrighted"), "copyrightBox");
    copyrightList_ = PickOnlyList("copyrightList", noYes);
    emphasisBox_ = Named(new QCheckBox("Emphasis"), "emphasisBox");
    emphasisList_ = PickOnlyList("emphasisList", FlagItems(kEmphasisNames));

    keepTimeStampsBox_ = Named(new QCheckBox("Don't update time stamps"), "keepTimeStampsBox");
    removeItemsBox_ =
        Named(new QCheckBox("Remove succesful items from the list box"), "removeItemsBox");
    checkItemsBox_ = Named(new QCheckBox("Check listed Items by default"), "checkItemsBox");
    subFoldersBox_ = Named(new QCheckBox("Search files in Sub-directories."), "subFoldersBox");
    noErrorPromptBox_ = Named(new QCheckBox("Don't show error dialog."), "noErrorPromptBox");
    // Enter is OK, unless the keyboard stands on Cancel; Esc is Cancel.
    okButton_ = Named(new QPushButton("&OK"), "okButton");
    okButton_->setDefault(true);
    cancelButton_ = Named(new QPushButton("&Cancel"), "cancelButton");

    // flagRows copies the box and list pointers, so this loop must stay below the lines that
    // create all eight controls.
    for (const FlagRow& row : flagRows()) {
        QComboBox* list = row.list;
        connect(row.box, &QCheckBox::toggled, list, &QComboBox::setEnabled);
        // The list has no label of its own; assistive tools get the text of its check box as its
        // name.
        list->setAccessibleName(row.box->text());
    }
    connect(okButton_, &QPushButton::clicked, this, &BatchSettingsDialog::onOkClicked);
    // The button goes through the reject override, so it gives the same result as Esc and the
    // close box.
    connect(cancelButton_, &QPushButton::clicked, this, &BatchSettingsDialog::reject);
}

// The group boxes own the two layouts built on them. The outer layout is returned without an owner
// and gets one when ApplyDialogFrame adds it to the dialog.
QLayout* BatchSettingsDialog::createLayout() {
    // The two choices side by side, the second one from the middle.
    auto* scope = new QHBoxLayout(scopeGroup_);
    scope->setContentsMargins(8, 2, 8, 6);
    scope->addWidget(firstFrameOnlyButton_, 1);
    scope->addWidget(allFramesButton_, 1);

    // Two flags to a row, each list right of its check box.
    auto* flags = new QGridLayout(flagsGroup_);
    flags->setContentsMargins(8, 2, 12, 8);
    flags->setHorizontalSpacing(6);
    flags->setVerticalSpacing(8);
    flags->setColumnMinimumWidth(0, kFirstBoxColumn);
    // The gap is part of the list's column, 97 + 11 = 108 pixels; the lists are left-aligned in
    // their cells, so the extra 11 stay empty on the right.
    flags->setColumnMinimumWidth(1, kListWidth + kListGap);
    flags->setColumnMinimumWidth(2, kSecondBoxColumn);
    // Column 4 holds no control; it takes the spare width, so that the boxes and lists keep
    // together at the left.
    flags->setColumnStretch(4, 1);
    const std::array<FlagRow, 4> rows = flagRows();
    for (int i = 0; i < 4; ++i) {
        // Boxes go to columns 0 and 2, lists to 1 and 3. For i = 3, Emphasis, the box lands in row
        // 3 / 2 = 1, column (3 % 2) * 2 = 2, and its list in column 3.
        const int column = (i % 2) * 2;
        flags->addWidget(rows[i].box, i / 2, column);
        flags->addWidget(rows[i].list, i / 2, column + 1, Qt::AlignLeft);
    }

    auto* options = new QVBoxLayout;
    options->setContentsMargins(8, 0, 0, 0);
    options->setSpacing(0);
    for (QCheckBox* box :
         {keepTimeStampsBox_, removeItemsBox_, checkItemsBox_, subFoldersBox_, noErrorPromptBox_}) {
        options->addWidget(box);
    }

    // OK and Cancel at the bottom right, beside the lower options.
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addSpacing(4);
    buttons->addWidget(cancelButton_);
    buttons->addSpacing(8);

    auto* lower = new QHBoxLayout;
    lower->addLayout(options);
    lower->addStretch();
    lower->addLayout(buttons);

    auto* contents = new QVBoxLayout;
    contents->setContentsMargins(8, 8, 15, 8);
    contents->setSpacing(6);
    contents->addWidget(scopeGroup_);
    contents->addWidget(flagsGroup_);
    // The stretch gives spare height to the lower part, where the stretch above the buttons keeps
    // them at the bottom.
    contents->addLayout(lower, 1);
    return contents;
}

// The one table that ties a flag's controls to its fields; wiring, layout, storing and loading all
// go through it. The order of the rows sets the place in the grid. A further flag needs a new
// array size here and in the header, and a new bound in the loop of createLayout.
std::array<BatchSettingsDialog::FlagRow, 4> BatchSettingsDialog::flagRows() const {
    return {{
        {privateBox_, privateList_, &RewriteChoices::setPrivate, &RewriteChoices::privateIndex},
        {originalBox_, originalList_, &RewriteChoices::setOriginal, &RewriteChoices::originalIndex},
        {copyrightBox_, copyrightList_, &RewriteChoices::setCopyrighted,
         &RewriteChoices::copyrightedIndex},
        {emphasisBox_, emphasisList_, &RewriteChoices::setEmphasis, &RewriteChoices::emphasisIndex},
    }};
}

// Everything is written before done() ends the dialog, so a caller waiting in exec() finds the new
// settings when it returns.
void BatchSettingsDialog::onOkClicked() {
    RewriteChoices& choices = settings_.choices;
    choices.firstFrameOnly = firstFrameOnlyButton_->isChecked();
    choices.keepTimeStamps = keepTimeStampsBox_->isChecked();
    settings_.removeItems = removeItemsBox_->isChecked();
    settings_.checkItems = checkItemsBox_->isChecked();
    settings_.subFolders = subFoldersBox_->isChecked();
    settings_.noErrorPrompt = noErrorPromptBox_->isChecked();
    for (const FlagRow& row : flagRows()) {
        // The pointers to members pick the fields of this row, for the first row setPrivate and
        // privateIndex.
        choices.*row.on = row.box->isChecked();
        choices.*row.value = row.list->currentIndex();
    }
    done(DialogResult::kOk);
}

// QDialog calls this for Esc and the close box; its own version would close with 0 instead of the
// cancel result.
void BatchSettingsDialog::reject() {
    done(DialogResult::kCancel);
}

// Loads the controls from the settings at each showing, so edits left behind by Cancel are gone
// the next time.
void BatchSettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window system sends such events itself, for example when a minimised window comes back;
    // loading then would throw away edits not yet stored.
    if (event->spontaneous()) {
        return;
    }
    // At its design place on the screen, not centred.
    PlaceFrameAt(*this, QPoint(397, 65));
    const RewriteChoices& choices = settings_.choices;
    // Radio buttons in one group exclude each other, and Qt ignores unchecking the checked one.
    // With firstFrameOnly false, the first call may do nothing, and checking the other button then
    // clears this one.
    firstFrameOnlyButton_->setChecked(choices.firstFrameOnly);
    allFramesButton_->setChecked(!choices.firstFrameOnly);
    keepTimeStampsBox_->setChecked(choices.keepTimeStamps);
    removeItemsBox_->setChecked(settings_.removeItems);
    checkItemsBox_->setChecked(settings_.checkItems);
    subFoldersBox_->setChecked(settings_.subFolders);
    noErrorPromptBox_->setChecked(settings_.noErrorPrompt);
    for (const FlagRow& row : flagRows()) {
        row.box->setChecked(choices.*row.on);
        // A box already in that state sends no toggle.
        row.list->setEnabled(choices.*row.on);
        const int32_t index = choices.*row.value;
        // An index outside the list shows as no pick: with two entries, 0 and 1 are kept while 2
        // or -5 becomes -1, which OK would then store.
        row.list->setCurrentIndex(index >= 0 && index < row.list->count() ? int(index) : -1);
    }
}

} // namespace velmora
