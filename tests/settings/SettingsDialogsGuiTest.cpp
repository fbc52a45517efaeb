// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FrameDialog.h"
#include "settings/MultiSettingDialog.h"
#include "settings/OtherDialog.h"
#include "settings/PathFieldFont.h"

#include "GuiSteps.h"

#include <QApplication>
#include <QFontDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Drives the settings dialogs and the path field font with simulated clicks and keys, and checks
// what reaches the stored settings. Each dialog is tied to a local variable or struct through
// callbacks that capture by reference, so a later run of the same dialog shows what the earlier
// one left behind. ExecWith runs the given steps on the open dialog and hands back its result: the
// tests expect 1 after OK and 2 after a cancel or a close. The font tests need no such callbacks,
// since they read the font and colour back from a line edit.
TEST(FrameDialogGui, CancelAndEscKeepTheSettingOKStoresIt) {
    TFrameDBox dialog;
    bool firstFrameOnly = true;
    dialog.ReadSetting = [&] { return firstFrameOnly; };
    dialog.WriteSetting = [&](bool value) { firstFrameOnly = value; };

    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           EXPECT_TRUE(dialog.RadioButton1->isChecked());
                           ClickIndicator(dialog.RadioButton2);
                           EXPECT_TRUE(dialog.RadioButton2->isChecked());
                           QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
                       }),
              2);
    EXPECT_TRUE(firstFrameOnly);
    // The second run finds RadioButton1 checked again although the first run left RadioButton2
    // checked: the choice has to be read from the setting each time the dialog opens, not kept in
    // the controls.
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           EXPECT_TRUE(dialog.RadioButton1->isChecked());
                           dialog.RadioButton2->setChecked(true);
                           QTest::keyClick(&dialog, Qt::Key_Escape);
                       }),
              2);
    EXPECT_TRUE(firstFrameOnly);
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           dialog.RadioButton2->setChecked(true);
                           dialog.RadioButton2->setFocus();
                           // Return goes to the radio button, not to a push button, and still has
                           // to end the dialog as OK does.
                           QTest::keyClick(dialog.RadioButton2, Qt::Key_Return);
                       }),
              1);
    EXPECT_FALSE(firstFrameOnly);
    // These steps press nothing that ends the dialog, and the expected result is then -1, distinct
    // from 1 and 2. The check inside them shows that the stored false comes back as RadioButton2.
    EXPECT_EQ(ExecWith(dialog, [&] { EXPECT_TRUE(dialog.RadioButton2->isChecked()); }), -1);
    EXPECT_EQ(dialog.size(), QSize(308, 91));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(OtherDialogGui, TheCloseBoxChangesNothing) {
    TOtherDBox dialog;
    bool dontUpdate = true;
    dialog.ReadSetting = [&] { return dontUpdate; };
    dialog.WriteSetting = [&](bool value) { dontUpdate = value; };
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           EXPECT_TRUE(dialog.CheckBox1->isChecked());
                           dialog.CheckBox1->setChecked(false);
                           // Closing the window has to count as a cancel: result 2, and the
                           // cleared check box is not written.
                           dialog.close();
                       }),
              2);
    EXPECT_TRUE(dontUpdate);
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           dialog.CheckBox1->setChecked(false);
                           QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
                       }),
              1);
    EXPECT_FALSE(dontUpdate);
}

TEST(MultiSettingDialogGui, ListsFollowTheirCheckBoxesAndNoPickStoresMinusOne) {
    TMultiSettingDBox dialog;
    MultiSettings settings;
    settings.Private = false;
    // The index is kept although the flag is off: the list must show item 1 while disabled, and
    // still show it once the check box enables the list.
    settings.PrivateIndex = 1;
    settings.Emphasis = true;
    // Out of range on purpose: ComboBox4 has four items, 0 to 3, so 7 selects nothing. The list
    // then reports -1, and OK stores that -1 over the 7.
    settings.EmphasisIndex = 7;
    settings.RemoveItems = true;
    // The return type has to be spelled out. Without it the lambda would return a copy, and what
    // the dialog writes would not arrive in settings.
    dialog.Settings = [&]() -> MultiSettings& { return settings; };

    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           EXPECT_EQ(dialog.pos(), QPoint(397, 65));
                           EXPECT_FALSE(dialog.ComboBox1->isEnabled());
                           EXPECT_EQ(dialog.ComboBox1->currentIndex(), 1);
                           EXPECT_TRUE(dialog.ComboBox4->isEnabled());
                           EXPECT_EQ(dialog.ComboBox4->currentIndex(), -1);
                           EXPECT_TRUE(dialog.CheckBox5->isChecked());
                           ClickIndicator(dialog.CheckBox1);
                           EXPECT_TRUE(dialog.ComboBox1->isEnabled());
                           EXPECT_EQ(dialog.ComboBox1->currentIndex(), 1);
                           QTest::mouseClick(dialog.Button1, Qt::LeftButton);
                       }),
              1);
    EXPECT_TRUE(settings.Private);
    EXPECT_EQ(settings.PrivateIndex, 1);
    EXPECT_EQ(settings.EmphasisIndex, -1);
    EXPECT_TRUE(settings.RemoveItems);
}

TEST(MultiSettingDialogGui, EveryControlHasItsTextAndPlaceAndTabTakesThemInOrder) {
    TMultiSettingDBox dialog;
    MultiSettings settings;
    // All four flags are on so that the four lists are enabled; Tab skips disabled controls, and
    // the walk at the end would miss them.
    settings.Private = settings.Original = settings.Copyrighted = settings.Emphasis = true;
    dialog.Settings = [&]() -> MultiSettings& { return settings; };
    const QStringList noYes = {"No", "Yes"};
    // The rows stand in tab order, not in order of name: CheckBox6 comes before CheckBox5. The
    // expected stops are collected from them row by row, so moving a row changes the expected
    // order. Positions are relative to the parent widget, which is why tops start again at small
    // values after the second group box.
    const struct {
        QWidget* control;
        QString text;      // of a group box or a button
        QStringList items; // of a list
        int left, top, width;
    } design[] = {
        {dialog.GroupBox1, " Rewrites ", {}, 8, 8, 422},
        {dialog.RadioButton1, "The First Frame Only", {}, 16, 20, 153},
        {dialog.RadioButton2, "All Frames", {}, 232, 20, 113},
        {dialog.GroupBox2, " Flags ", {}, 8, 62, 422},
        {dialog.CheckBox1, "Private", {}, 16, 21, 81},
        {dialog.ComboBox1, {}, noYes, 110, 17, 97},
        {dialog.CheckBox2, "Original", {}, 224, 21, 65},
        {dialog.ComboBox2, {}, noYes, 312, 17, 97},
        {dialog.CheckBox3, "Copyrighted", {}, 16, 54, 89},
        {dialog.ComboBox3, {}, noYes, 110, 50, 97},
        {dialog.CheckBox4, "Emphasis", {}, 224, 54, 81},
        {dialog.ComboBox4, {}, {"None", "50/15 microsec", "Invalid", "CCITT j.17"}, 312, 50, 97},
        {dialog.CheckBox6, "Don't update time stamps", {}, 16, 158, 177},
        {dialog.CheckBox5, "Remove succesful items from the list box", {}, 16, 181, 273},
        {dialog.CheckBox7, "Check listed Items by default", {}, 16, 202, 209},
        {dialog.CheckBox8, "Search files in Sub-directories.", {}, 16, 224, 216},
        {dialog.CheckBox9, "Don't show error dialog.", {}, 16, 244, 209},
        {dialog.Button1, "&OK", {}, 355, 199, 75},
        {dialog.Button2, "&Cancel", {}, 356, 231, 75},
    };
    QStringList tabStops;
    for (const auto& item : design) {
        SCOPED_TRACE(item.control->objectName().toStdString());
        EXPECT_EQ(item.control->geometry().topLeft(), QPoint(item.left, item.top));
        EXPECT_EQ(item.control->width(), item.width);
        // The cast that succeeds decides which column applies. QAbstractButton covers radio
        // buttons, check boxes and push buttons alike, so a single branch compares the text of all
        // three.
        if (auto* box = qobject_cast<QGroupBox*>(item.control))
            EXPECT_EQ(box->title(), item.text);
        else if (auto* button = qobject_cast<QAbstractButton*>(item.control))
            EXPECT_EQ(button->text(), item.text);
        else if (auto* list = qobject_cast<QComboBox*>(item.control)) {
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items << list->itemText(i);
            EXPECT_EQ(items, item.items);
        }
        // Tests the Tab bit alone, so a control that takes focus only by a click would not count
        // as a stop.
        if (item.control->focusPolicy() & Qt::TabFocus)
            tabStops << item.control->objectName();
    }
    // Every control but the two group boxes takes the focus.
    EXPECT_EQ(tabStops.size(), 17);
    ExecWith(dialog, [&] {
        EXPECT_EQ(dialog.size(), QSize(445, 272));
        dialog.RadioButton1->setFocus();
        QStringList reached = {dialog.focusWidget()->objectName()};
        // The first stop is already in the list, so 17 stops take 16 key presses. Each press goes
        // to the control that has the focus at that moment, which makes one wrong step show up in
        // all that follows.
        for (int step = 1; step < tabStops.size(); ++step) {
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
            reached << dialog.focusWidget()->objectName();
        }
        // Joined into one string, so that a failure prints both orders in full.
        EXPECT_EQ(reached.join(" ").toStdString(), tabStops.join(" ").toStdString());
    });
}

TEST(MultiSettingDialogGui, EscDoesNothingAndEnterPressesOnlyAFocusedButton) {
    TMultiSettingDBox dialog;
    MultiSettings settings;
    dialog.Settings = [&]() -> MultiSettings& { return settings; };
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           // Makes the dialog differ from the setting, so that a wrong store on
                           // the way out would show in NoErrorDbox.
                           dialog.CheckBox9->setChecked(true);
                           QTest::keyClick(&dialog, Qt::Key_Escape);
                           EXPECT_TRUE(dialog.isVisible());
                           dialog.CheckBox5->setFocus();
                           // Return on a check box must leave the dialog open, unlike in the frame
                           // dialog, where it acts as OK from a radio button.
                           QTest::keyClick(dialog.CheckBox5, Qt::Key_Return);
                           EXPECT_TRUE(dialog.isVisible());
                           dialog.Button2->setFocus();
                           QTest::keyClick(dialog.Button2, Qt::Key_Return);
                       }),
              2);
    EXPECT_FALSE(settings.NoErrorDbox);
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           EXPECT_FALSE(dialog.CheckBox9->isChecked());
                           // Esc is ignored, yet closing the window still ends the dialog with 2.
                           dialog.close();
                       }),
              2);
}

TEST(PathFieldFontGui, TheFontCommandChangesTheFieldOnlyOnOK) {
    QLineEdit field;
    FontRecord shown;
    shown.Charset = 204;
    shown.Color = 0x000000FF; // red
    shown.Name = "DejaVu Sans";
    // A negative height is a size in pixels: -16 gives a pixel size of 16.
    shown.Height = -16;
    ApplyPathFieldFont(field, shown);
    EXPECT_EQ(field.palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(field.font().pixelSize(), 16);

    // Has to be called before the font dialog is run, because that call blocks until the dialog
    // ends. The zero timer waits in the queue and fires once an event loop runs, when the dialog
    // is the active modal widget. The flag is captured by value, as the outer lambda has returned
    // by then.
    auto answerFontDialog = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QFont chosen("DejaVu Sans Mono");
            chosen.setPointSize(12);
            // Bold: the one extra face that every DejaVu install has.
            chosen.setBold(true);
            dialog->setCurrentFont(chosen);
            ok ? dialog->accept() : dialog->reject();
        });
    };
    answerFontDialog(false);
    EXPECT_FALSE(RunPathFieldFontDialog(field, nullptr));
    // The rejected dialog had another font selected, so equality with the first record shows that
    // nothing of it was applied.
    EXPECT_EQ(PathFieldFontOf(field), shown);

    answerFontDialog(true);
    EXPECT_TRUE(RunPathFieldFontDialog(field, nullptr));
    const FontRecord picked = PathFieldFontOf(field);
    // The answer picks only a font, so character set and colour have to come through from the
    // earlier record.
    EXPECT_EQ(picked.Charset, 204);
    EXPECT_EQ(picked.Color, 0x000000FF);
    EXPECT_TRUE(picked.Bold);
    // Points become pixels at 72 points to the inch, with the minus sign kept: at 96 dpi, 12
    // points give -12 * 96 / 72 = -16.
    EXPECT_EQ(picked.Height, -12 * field.logicalDpiY() / 72);
    EXPECT_EQ(field.font().family(), QString::fromStdString(picked.Name));
}

TEST(PathFieldFontGui, ColoursByValue) {
    const QPalette palette = QApplication::palette();
    // The lowest byte is red and the third is blue, the reverse of the usual RGB notation:
    // 0x00336699 is red 0x99, green 0x66, blue 0x33.
    EXPECT_EQ(TextColourOf(0x00336699, palette), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(TextColourOf(WindowTextColor, palette), palette.color(QPalette::Text));
    // Written as unsigned and then cast, since the value does not fit a positive int32_t. With the
    // top bit set the colour is looked up in the palette instead of being split into bytes.
    EXPECT_EQ(TextColourOf(int32_t(0x8000000Du), palette), palette.color(QPalette::Highlight));
    FontRecord fixed;
    fixed.Pitch = FixedPitch;
    EXPECT_TRUE(QtFontOf(fixed).fixedPitch());
    EXPECT_FALSE(QtFontOf(FontRecord{}).fixedPitch());
}

} // namespace
