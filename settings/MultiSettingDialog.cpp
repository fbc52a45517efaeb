// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/MultiSettingDialog.h"

#include "editor/ItemTexts.h"
#include "editor/MessageDesigns.h"
#include "multiple/AllRewriteDialog.h"
#include "settings/MultiSetting.h"
#include "settings/SettingsDialogDesign.h"
#include "settings/WidgetControls.h"

#include <QKeyEvent>
#include <QShowEvent>

// Builds the Multiple Mode Settings dialog and carries the options between it and the
// multiple-file window. The constructor creates the controls once; each show by the program runs
// FormShow, which refills them from Settings(). A toggled flag box enables or disables its list
// through MultiSettingCheckBoxClick. Only Button1Click writes the options back, so edits left by
// Cancel or the close box are overwritten at the next show. The object names given by PlaceControl
// tie the widgets to the name-based code, so they must match the names used there.
TMultiSettingDBox* MultiSettingDBox = nullptr;

namespace {

constexpr int RowHeight = 17;
constexpr int ListHeight = 22;
constexpr int ButtonHeight = 25;

QComboBox* PickOnlyList(const QStringList& items, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    list->addItems(items);
    // Qt selects the first item when items are added to an empty list, so the pick is cleared
    // after addItems.
    list->setCurrentIndex(-1);
    list->setEnabled(false);
    return list;
}

QPushButton* PlainButton(const char* text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Not even when focused may Qt make a button the dialog's default.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The lambda looks MultiFileDBox up at each call, so that window need not exist when the dialog is
// built, but it must by the first show.
TMultiSettingDBox::TMultiSettingDBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      Settings([]() -> MultiSettings& { return MultiFileDBox->Settings(); }) {
    ApplySettingsDialogDesign(*this, "MultiSettingDBox", "Multiple Mode Settings", 445, 272);
    CreateControls();
}

void TMultiSettingDBox::CreateControls() {
    // Created in tab order.
    GroupBox1 = PlaceControl(new QGroupBox(" Rewrites ", this), "GroupBox1", {8, 8, 422, 48});
    // Sharing GroupBox1 as parent makes the two radio buttons exclusive. Qt ignores unchecking the
    // checked one, so a switch to "All Frames" takes effect when ShowMultiSetting checks
    // RadioButton2.
    RadioButton1 = PlaceControl(new QRadioButton("The First Frame Only", GroupBox1), "RadioButton1",
                                {16, 20, 153, RowHeight});
    RadioButton2 = PlaceControl(new QRadioButton("All Frames", GroupBox1), "RadioButton2",
                                {232, 20, 113, RowHeight});

    GroupBox2 = PlaceControl(new QGroupBox(" Flags ", this), "GroupBox2", {8, 62, 422, 84});
    const QStringList noYes = ItemTexts(NoYesNames);
    // Places are relative to the parent: {16, 21} inside GroupBox2 at {8, 62} is (24, 83) in the
    // dialog.
    CheckBox1 =
        PlaceControl(new QCheckBox("Private", GroupBox2), "CheckBox1", {16, 21, 81, RowHeight});
    ComboBox1 =
        PlaceControl(PickOnlyList(noYes, GroupBox2), "ComboBox1", {110, 17, 97, ListHeight});
    CheckBox2 =
        PlaceControl(new QCheckBox("Original", GroupBox2), "CheckBox2", {224, 21, 65, RowHeight});
    ComboBox2 =
        PlaceControl(PickOnlyList(noYes, GroupBox2), "ComboBox2", {312, 17, 97, ListHeight});
    CheckBox3 =
        PlaceControl(new QCheckBox("Copyrighted", GroupBox2), "CheckBox3", {16, 54, 89, RowHeight});
    ComboBox3 =
        PlaceControl(PickOnlyList(noYes, GroupBox2), "ComboBox3", {110, 50, 97, ListHeight});
    CheckBox4 =
        PlaceControl(new QCheckBox("Emphasis", GroupBox2), "CheckBox4", {224, 54, 81, RowHeight});
    ComboBox4 = PlaceControl(PickOnlyList(ItemTexts(EmphasisNames), GroupBox2), "ComboBox4",
                             {312, 50, 97, ListHeight});

    // CheckBox6 comes before CheckBox5 because it stands above it, and Qt's tab order follows
    // creation.
    CheckBox6 = PlaceControl(new QCheckBox("Don't update time stamps", this), "CheckBox6",
                             {16, 158, 177, RowHeight});
    CheckBox5 = PlaceControl(new QCheckBox("Remove succesful items from the list box", this),
                             "CheckBox5", {16, 181, 273, RowHeight});
    CheckBox7 = PlaceControl(new QCheckBox("Check listed Items by default", this), "CheckBox7",
                             {16, 202, 209, RowHeight});
    CheckBox8 = PlaceControl(new QCheckBox("Search files in Sub-directories.", this), "CheckBox8",
                             {16, 224, 216, RowHeight});
    CheckBox9 = PlaceControl(new QCheckBox("Don't show error dialog.", this), "CheckBox9",
                             {16, 244, 209, RowHeight});
    Button1 = PlaceControl(PlainButton("&OK", this), "Button1", {355, 199, 75, ButtonHeight});
    Button2 = PlaceControl(PlainButton("&Cancel", this), "Button2", {356, 231, 75, ButtonHeight});

    // toggled also fires when code changes a box, so ShowMultiSetting reaches these handlers as
    // well as a user's click.
    connect(CheckBox1, &QCheckBox::toggled, this, &TMultiSettingDBox::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &TMultiSettingDBox::CheckBox2Click);
    connect(CheckBox3, &QCheckBox::toggled, this, &TMultiSettingDBox::CheckBox3Click);
    connect(CheckBox4, &QCheckBox::toggled, this, &TMultiSettingDBox::CheckBox4Click);
    connect(Button1, &QPushButton::clicked, this, &TMultiSettingDBox::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMultiSettingDBox::reject);
}

void TMultiSettingDBox::FormShow() {
    // At its design place on the screen, not centred.
    move(397, 65);
    WidgetControls controls(*this);
    ShowMultiSetting(controls, Settings());
}

// The four handlers differ only in the number, which selects a box and its list by position: 1
// pairs CheckBox1 with ComboBox1.
void TMultiSettingDBox::CheckBox1Click() {
    WidgetControls controls(*this);
    MultiSettingCheckBoxClick(controls, 1);
}

void TMultiSettingDBox::CheckBox2Click() {
    WidgetControls controls(*this);
    MultiSettingCheckBoxClick(controls, 2);
}

void TMultiSettingDBox::CheckBox3Click() {
    WidgetControls controls(*this);
    MultiSettingCheckBoxClick(controls, 3);
}

void TMultiSettingDBox::CheckBox4Click() {
    WidgetControls controls(*this);
    MultiSettingCheckBoxClick(controls, 4);
}

void TMultiSettingDBox::Button1Click() {
    // Stored before done, so that code waiting for the dialog's result finds the options already
    // updated.
    StoreMultiSetting(WidgetControls(*this), Settings());
    done(DialogResult::OK);
}

// QDialog sends the close box here too; the override replaces its usual result of 0.
void TMultiSettingDBox::reject() {
    done(DialogResult::Cancel);
}

void TMultiSettingDBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored;
    // refilling then would discard edits in progress.
    if (!event->spontaneous())
        FormShow();
}

// QDialog's own handler would reject on Esc and click a default button on Enter, so these keys are
// accepted here and not passed on.
void TMultiSettingDBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The cast gives null when nothing, or something other than a push button, has the focus;
        // Enter is then swallowed without effect.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
