// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/BatchSettingsDialog.h"
#include "dialogs/FrameScopeDialog.h"
#include "dialogs/TimeStampDialog.h"
#include "widgets/FontColourDialog.h"
#include "widgets/PathFieldFont.h"

#include "tests/ui/GuiSteps.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Drives the settings dialogs and the path field's font dialog much as a user would, with clicks
// and keys, and checks what is stored afterwards. The settings dialogs write to the variable they
// were built on, so ExecWith runs a set of steps while the dialog is shown, and the tests then
// look at the result code and at that variable. The expected codes are 1 for OK, 2 for Cancel, Esc
// or the close box, and -1 when the steps leave the dialog open. The font dialog is opened by a
// blocking call instead, so its steps are queued on a zero timer beforehand.
TEST(FrameDialogGui, CancelAndEscKeepTheSettingOKStoresIt) {
    bool firstFrameOnly = true;
    FrameScopeDialog dialog(firstFrameOnly);

    // The result for Cancel is 2, not the 0 of QDialog::Rejected, so code that compares the result
    // with Qt's own constants would misread it.
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           EXPECT_TRUE(dialog.firstFrameOnlyButton()->isChecked());
                           ClickIndicator(dialog.allFramesButton());
                           EXPECT_TRUE(dialog.allFramesButton()->isChecked());
                           QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
                       }),
              2);
    EXPECT_TRUE(firstFrameOnly);
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           // The showing before this one was cancelled with the other button
                           // checked. The same dialog object must load the stored value again each
                           // time it is shown, or the cancelled choice would come back here.
                           EXPECT_TRUE(dialog.firstFrameOnlyButton()->isChecked());
                           dialog.allFramesButton()->setChecked(true);
                           QTest::keyClick(&dialog, Qt::Key_Escape);
                       }),
              2);
    EXPECT_TRUE(firstFrameOnly);
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           dialog.allFramesButton()->setChecked(true);
                           // The key goes to a radio button, not to OK, so this shows that Enter
                           // accepts the dialog from any of its choices that has the focus.
                           dialog.allFramesButton()->setFocus();
                           QTest::keyClick(dialog.allFramesButton(), Qt::Key_Return);
                       }),
              1);
    EXPECT_FALSE(firstFrameOnly);
    // These steps close nothing, hence -1. The showing also proves that the value stored by OK is
    // the one loaded next.
    EXPECT_EQ(ExecWith(dialog, [&] { EXPECT_TRUE(dialog.allFramesButton()->isChecked()); }), -1);
    EXPECT_EQ(dialog.size(), QSize(308, 91));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

// Closing the window must end like Cancel, with code 2 and the variable untouched. The second
// showing makes the same change and ends it with OK, so the first result cannot come from a check
// box that never stores anything.
TEST(OtherDialogGui, TheCloseBoxChangesNothing) {
    bool keepTimeStamps = true;
    TimeStampDialog dialog(keepTimeStamps);
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           EXPECT_TRUE(dialog.keepTimeStampsBox()->isChecked());
                           dialog.keepTimeStampsBox()->setChecked(false);
                           dialog.close();
                       }),
              2);
    EXPECT_TRUE(keepTimeStamps);
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           dialog.keepTimeStampsBox()->setChecked(false);
                           QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
                       }),
              1);
    EXPECT_FALSE(keepTimeStamps);
}

TEST(MultiSettingDialogGui, ListsFollowTheirCheckBoxesAndNoPickStoresMinusOne) {
    BatchSettings settings;
    settings.choices.setPrivate = false;
    // An index is kept and shown even while its flag is off: the list is disabled but still stands
    // at 1, and ticking the box enables it without moving the pick.
    settings.choices.privateIndex = 1;
    settings.choices.setEmphasis = true;
    // The emphasis list has four items, 0 to 3, so 7 selects nothing. The list then stands at -1,
    // and OK stores that -1 over the 7.
    settings.choices.emphasisIndex = 7;
    settings.removeItems = true;
    BatchSettingsDialog dialog(settings);

    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           EXPECT_FALSE(dialog.privateList()->isEnabled());
                           EXPECT_EQ(dialog.privateList()->currentIndex(), 1);
                           EXPECT_TRUE(dialog.emphasisList()->isEnabled());
                           EXPECT_EQ(dialog.emphasisList()->currentIndex(), -1);
                           EXPECT_TRUE(dialog.removeItemsBox()->isChecked());
                           // Ticking the box through its indicator, not through setChecked, takes
                           // the path of a real click, which has to enable the list at once.
                           ClickIndicator(dialog.privateBox());
                           EXPECT_TRUE(dialog.privateList()->isEnabled());
                           EXPECT_EQ(dialog.privateList()->currentIndex(), 1);
                           QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
                       }),
              1);
    EXPECT_TRUE(settings.choices.setPrivate);
    EXPECT_EQ(settings.choices.privateIndex, 1);
    EXPECT_EQ(settings.choices.emphasisIndex, -1);
    EXPECT_TRUE(settings.removeItems);
}

TEST(MultiSettingDialogGui, EveryControlShowsAndStoresItsOwnField) {
    // Each option differs from its neighbours, so a swapped control shows.
    BatchSettings shown;
    // The flags alternate between true and false in the order of the dialog, and originalIndex is
    // out of range on purpose: -5 has to turn into -1, the value for no pick, both in the list and
    // in what is stored.
    shown.choices = {.setPrivate = true,
                     .privateIndex = 1,
                     .setOriginal = false,
                     .originalIndex = -5,
                     .setCopyrighted = true,
                     .copyrightedIndex = 1,
                     .setEmphasis = false,
                     .emphasisIndex = 2,
                     .firstFrameOnly = false,
                     .keepTimeStamps = false};
    shown.removeItems = true;
    shown.checkItems = true;
    shown.subFolders = false;
    shown.noErrorPrompt = true;
    // None of the dialog's controls tested here shows this field, so OK has to leave it as it was
    // and not reset it with a fresh BatchSettings.
    shown.initialFolder = "/music";
    // The dialog writes into settings, so shown stays as the untouched copy to compare with after
    // OK.
    BatchSettings settings = shown;
    BatchSettingsDialog dialog(settings);

    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           EXPECT_FALSE(dialog.firstFrameOnlyButton()->isChecked());
                           EXPECT_TRUE(dialog.allFramesButton()->isChecked());
                           EXPECT_TRUE(dialog.removeItemsBox()->isChecked());
                           EXPECT_FALSE(dialog.keepTimeStampsBox()->isChecked());
                           EXPECT_TRUE(dialog.checkItemsBox()->isChecked());
                           EXPECT_FALSE(dialog.subFoldersBox()->isChecked());
                           EXPECT_TRUE(dialog.noErrorPromptBox()->isChecked());
                           EXPECT_TRUE(dialog.privateList()->isEnabled());
                           EXPECT_FALSE(dialog.originalList()->isEnabled());
                           EXPECT_TRUE(dialog.copyrightList()->isEnabled());
                           EXPECT_FALSE(dialog.emphasisList()->isEnabled());
                           EXPECT_EQ(dialog.originalList()->currentIndex(), -1);
                           EXPECT_EQ(dialog.emphasisList()->currentIndex(), 2);
                           QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
                       }),
              1);
    EXPECT_EQ(settings.choices.firstFrameOnly, shown.choices.firstFrameOnly);
    EXPECT_EQ(settings.choices.keepTimeStamps, shown.choices.keepTimeStamps);
    EXPECT_EQ(settings.removeItems, shown.removeItems);
    EXPECT_EQ(settings.checkItems, shown.checkItems);
    EXPECT_EQ(settings.subFolders, shown.subFolders);
    EXPECT_EQ(settings.noErrorPrompt, shown.noErrorPrompt);
    EXPECT_EQ(settings.choices.setPrivate, shown.choices.setPrivate);
    EXPECT_EQ(settings.choices.setOriginal, shown.choices.setOriginal);
    EXPECT_EQ(settings.choices.setCopyrighted, shown.choices.setCopyrighted);
    EXPECT_EQ(settings.choices.setEmphasis, shown.choices.setEmphasis);
    // The indexes are compared with plain numbers because one of them is meant to change:
    // originalIndex went in as -5 and comes out as -1, while 1, 1 and 2 come back as they were,
    // also for the emphasis list that was disabled.
    EXPECT_EQ(settings.choices.privateIndex, 1);
    EXPECT_EQ(settings.choices.originalIndex, -1);
    EXPECT_EQ(settings.choices.copyrightedIndex, 1);
    EXPECT_EQ(settings.choices.emphasisIndex, 2);
    EXPECT_EQ(settings.initialFolder, "/music");
}

TEST(MultiSettingDialogGui, EveryControlHasItsTextAndPlaceAndTabTakesThemInOrder) {
    BatchSettings settings;
    // All four flags are on so that all four lists are enabled. Tab skips a disabled widget, and
    // the walk at the end would then miss its list.
    settings.choices.setPrivate = settings.choices.setOriginal = settings.choices.setCopyrighted =
        settings.choices.setEmphasis = true;
    BatchSettingsDialog dialog(settings);
    const QStringList noYes = {"No", "Yes"};
    // The order of the rows matters: it is also the Tab order that the test expects. A new control
    // needs a row at its place in that order, and the count of tab stops below has to grow with
    // it.
    const struct {
        QWidget* control;
        QString text;         // of a group box or a button
        QStringList items;    // of a list
        int left, top, width; // in its group where it has one
    } design[] = {
        {dialog.scopeGroup(), " Rewrites ", {}, 8, 8, 422},
        {dialog.firstFrameOnlyButton(), "The First Frame Only", {}, 16, 20, 153},
        {dialog.allFramesButton(), "All Frames", {}, 232, 20, 113},
        {dialog.flagsGroup(), " Flags ", {}, 8, 62, 422},
        {dialog.privateBox(), "Private", {}, 16, 21, 81},
        {dialog.privateList(), {}, noYes, 110, 17, 97},
        {dialog.originalBox(), "Original", {}, 224, 21, 65},
        {dialog.originalList(), {}, noYes, 312, 17, 97},
        {dialog.copyrightBox(), "Copyrighted", {}, 16, 54, 89},
        {dialog.copyrightList(), {}, noYes, 110, 50, 97},
        {dialog.emphasisBox(), "Emphasis", {}, 224, 54, 81},
        {dialog.emphasisList(),
         {},
         {"None", "50/15 microsec", "Invalid", "CCITT j.17"},
         312,
         50,
         97},
        {dialog.keepTimeStampsBox(), "Don't update time stamps", {}, 16, 158, 177},
        {dialog.removeItemsBox(), "Remove succesful items from the list box", {}, 16, 181, 273},
        {dialog.checkItemsBox(), "Check listed Items by default", {}, 16, 202, 209},
        {dialog.subFoldersBox(), "Search files in Sub-directories.", {}, 16, 224, 216},
        {dialog.noErrorPromptBox(), "Don't show error dialog.", {}, 16, 244, 209},
        {dialog.okButton(), "&OK", {}, 355, 199, 75},
        {dialog.cancelButton(), "&Cancel", {}, 356, 231, 75},
    };
    QStringList tabStops;
    for (const auto& item : design) {
        SCOPED_TRACE(item.control->objectName().toStdString());
        // The casts sort the rows by kind. QAbstractButton covers check boxes, radio buttons and
        // push buttons alike, so text is compared for those and for group boxes, and items for the
        // lists.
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
        // The focus policy is a set of bits, so the test is for the Tab bit and not for equality.
        // The table has 19 rows, and the two group boxes drop out here, which leaves 17.
        if (item.control->focusPolicy() & Qt::TabFocus)
            tabStops << item.control->objectName();
    }
    // Every control but the two group boxes takes the focus.
    EXPECT_EQ(tabStops.size(), 17);
    // Places and sizes are read while the dialog is shown, because the layout has not settled them
    // before. The result is not checked, since these steps leave the dialog open.
    ExecWith(dialog, [&] {
        EXPECT_GE(dialog.width(), 445);
        EXPECT_GE(dialog.height(), 272);
        // Near its designed place, in its group where it has one, and at
        // least its designed width.
        for (const auto& item : design) {
            SCOPED_TRACE(item.control->objectName().toStdString());
            // The position is relative to the parent widget, which is why the table gives places
            // within the group. The tolerance lets fonts and styles shift the layout: a designed
            // left of 16 accepts 4 to 28.
            EXPECT_NEAR(item.control->x(), item.left, 12);
            EXPECT_NEAR(item.control->y(), item.top, 12);
            // Only lists and group boxes are held to a least width; for the buttons and check
            // boxes the width in the table is not compared.
            if (qobject_cast<QComboBox*>(item.control) != nullptr ||
                qobject_cast<QGroupBox*>(item.control) != nullptr) {
                EXPECT_GE(item.control->width(), item.width);
            }
        }
        dialog.firstFrameOnlyButton()->setFocus();
        QStringList reached = {dialog.focusWidget()->objectName()};
        // The first stop already has the focus and is in reached, so the loop starts at 1 and
        // presses Tab 16 times for 17 stops.
        for (int step = 1; step < tabStops.size(); ++step) {
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
            reached << dialog.focusWidget()->objectName();
        }
        // Joined into one string, a wrong order shows the whole path in the failure message and
        // not just the first name that differs.
        EXPECT_EQ(reached.join(" ").toStdString(), tabStops.join(" ").toStdString());
    });
}

// Its place is fixed, but the whole dialog stays on the screen: the offscreen
// screen is too narrow for it at that place, and a desktop at twice the scale.
TEST(MultiSettingDialogGui, ItsFixedPlaceIsMovedOntoTheScreen) {
    BatchSettings settings;
    BatchSettingsDialog dialog(settings);
    // The second showing checks that the place is fitted every time, and that the dialog does not
    // drift or fall back to its fixed place when it is opened again.
    for (int showing = 0; showing < 2; ++showing) {
        ExecWith(dialog, [&] {
            const QRect area = dialog.screen()->availableGeometry();
            const QRect frame = dialog.frameGeometry();
            // A condition of the test itself: on a screen with room enough the dialog would not
            // have to move, and the checks below would mean nothing. On an area from 0 to 799, for
            // example, a frame 445 wide at 397 would end at 841.
            ASSERT_GT(397 + frame.width(), area.right()) << "the screen leaves room";
            EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
            // Only the left edge gives way, and just as far as needed: the frame ends flush with
            // the area, and its top stays at 65.
            EXPECT_EQ(frame.right(), area.right());
            EXPECT_EQ(frame.top(), 65);
        });
    }
}

TEST(MultiSettingDialogGui, EnterIsOKUnlessOnCancelAndEscIsCancel) {
    BatchSettings settings;
    BatchSettingsDialog dialog(settings);
    // Enter in a check box, and in a list whose drop-down is closed, is OK.
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           dialog.noErrorPromptBox()->setChecked(true);
                           dialog.removeItemsBox()->setFocus();
                           QTest::keyClick(dialog.removeItemsBox(), Qt::Key_Return);
                       }),
              1);
    EXPECT_TRUE(settings.noErrorPrompt);
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           // The box has to be ticked first, because a disabled list takes neither
                           // the focus nor the key.
                           dialog.privateBox()->setChecked(true);
                           dialog.privateList()->setFocus();
                           QTest::keyClick(dialog.privateList(), Qt::Key_Return);
                       }),
              1);
    EXPECT_TRUE(settings.choices.setPrivate);
    // Esc, and Enter on Cancel, change nothing.
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           // The stored value is true by now, so unticking the box makes a
                           // difference that would show at the end if Esc or Cancel stored
                           // anything.
                           dialog.noErrorPromptBox()->setChecked(false);
                           QTest::keyClick(dialog.noErrorPromptBox(), Qt::Key_Escape);
                       }),
              2);
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           dialog.noErrorPromptBox()->setChecked(false);
                           dialog.cancelButton()->setFocus();
                           QTest::keyClick(dialog.cancelButton(), Qt::Key_Return);
                       }),
              2);
    EXPECT_TRUE(settings.noErrorPrompt);
}

TEST(PathFieldFontGui, TheFontCommandChangesTheFieldOnlyOnOK) {
    QLineEdit field;
    FontRecord shown;
    shown.charset = 204;
    shown.color = 0x000000FF; // red
    shown.name = "DejaVu Sans";
    // A negative height gives the size in pixels without its sign, so -16 becomes a font of 16
    // pixels. The colour has red in its lowest byte.
    shown.height = -16;
    ApplyPathFieldFont(field, shown);
    EXPECT_EQ(field.palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(field.font().pixelSize(), 16);

    auto answerFontDialog = [](bool ok) {
        // Must be called before RunPathFieldFontDialog, which does not return until the dialog
        // closes. The timer fires inside that dialog's event loop, where the dialog is the active
        // modal widget.
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<FontColourDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QFont chosen("DejaVu Sans Mono");
            chosen.setPointSize(12);
            // Bold: the one extra face that every DejaVu install has.
            chosen.setBold(true);
            dialog->fontChooser()->setCurrentFont(chosen);
            ok ? dialog->accept() : dialog->reject();
        });
    };
    // The chooser's font is changed before the dialog is rejected, so the comparison of the whole
    // record shows that the pick is dropped.
    answerFontDialog(false);
    EXPECT_FALSE(RunPathFieldFontDialog(field, nullptr));
    EXPECT_EQ(PathFieldFontOf(field), shown);

    answerFontDialog(true);
    EXPECT_TRUE(RunPathFieldFontDialog(field, nullptr));
    const FontRecord picked = PathFieldFontOf(field);
    // Charset and colour were not touched in the dialog, so a new font must carry them over from
    // the old record.
    EXPECT_EQ(picked.charset, 204);
    EXPECT_EQ(picked.color, 0x000000FF);
    EXPECT_TRUE(picked.bold);
    // Points become pixels by the field's own resolution, with the sign of a stored height: at 96
    // dots per inch, -12 * 96 / 72 is -16.
    EXPECT_EQ(picked.height, -12 * field.logicalDpiY() / 72);
    EXPECT_EQ(picked.name, "DejaVu Sans Mono");
    EXPECT_EQ(picked.pitch, kFixedPitch);
    EXPECT_EQ(field.font().family(), QString::fromStdString(picked.name));
}

// Enter in the chooser's lists and fields is OK for the whole dialog and Esc
// is Cancel; the chooser, a dialog of Qt's own, never closes by itself.
TEST(PathFieldFontGui, EnterInTheChooserIsOKAndEscIsCancel) {
    QLineEdit field;
    ApplyPathFieldFont(field, FontRecord{});
    const struct {
        Qt::Key key;
        bool accepted;
    } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Enter, true}, {Qt::Key_Escape, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        bool chooserShown = false;
        // Capturing by reference is sound here, because the timer runs while
        // RunPathFieldFontDialog is still on the stack and the locals of this pass are alive.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<FontColourDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* families = dialog->fontChooser()->findChild<QListView*>();
            ASSERT_NE(families, nullptr);
            families->setFocus();
            QTest::keyClick(families, c.key);
            // isVisibleTo asks whether the chooser would show if the dialog did. Plain isVisible
            // would be false after any key that closed the dialog, even with the chooser never
            // closed by itself.
            chooserShown = dialog->fontChooser()->isVisibleTo(dialog);
            // If the key did not close the dialog, this ends its loop, and the test goes on to its
            // checks instead of hanging.
            if (dialog->isVisible()) {
                dialog->done(-1);
            }
        });
        EXPECT_EQ(RunPathFieldFontDialog(field, nullptr), c.accepted);
        EXPECT_TRUE(chooserShown);
    }
}

TEST(PathFieldFontGui, OKUntouchedKeepsTheStoredFontWhateverStandsInForIt) {
    QLineEdit field;
    FontRecord stored; // Arial, 13 pixels, the window text colour
    stored.name = "Arial";
    ApplyPathFieldFont(field, stored);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<FontColourDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // No Arial here: the chooser shows another family.
        EXPECT_NE(dialog->shownFont().family(), "Arial");
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(RunPathFieldFontDialog(field, nullptr));
    EXPECT_EQ(PathFieldFontOf(field), stored);
}

TEST(PathFieldFontGui, TheColourButtonChoosesTheTextColour) {
    QLineEdit field;
    const FontRecord stored;
    ApplyPathFieldFont(field, stored);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<FontColourDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->colourChosen());
        // Queued before the click, because the click opens the colour dialog and returns only once
        // that is closed. By then the active modal widget is the colour dialog.
        QTimer::singleShot(0, [] {
            auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(colours, nullptr);
            colours->setCurrentColor(QColor(0x33, 0x66, 0x99));
            colours->accept();
        });
        QTest::mouseClick(dialog->colourButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->colour(), QColor(0x33, 0x66, 0x99));
        dialog->accept();
    });
    EXPECT_TRUE(RunPathFieldFontDialog(field, nullptr));
    FontRecord expected = stored;
    // The record holds blue, green and red from the high byte to the low one, so red 0x33, green
    // 0x66 and blue 0x99 become 0x00996633. The rest of the record must stay as it was.
    expected.color = 0x00996633;
    EXPECT_EQ(PathFieldFontOf(field), expected);
    EXPECT_EQ(field.palette().color(QPalette::Text), QColor(0x33, 0x66, 0x99));
}

TEST(PathFieldFontGui, ColoursByValue) {
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(TextColourOf(0x00336699, palette), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(TextColourOf(kWindowTextColor, palette), palette.color(QPalette::Text));
    // Not every value is read as three colour bytes: this one is looked up in the palette and
    // gives the highlight colour. The cast is needed because the constant does not fit a positive
    // int32_t.
    EXPECT_EQ(TextColourOf(int32_t(0x8000000Du), palette), palette.color(QPalette::Highlight));
    FontRecord fixed;
    fixed.pitch = kFixedPitch;
    EXPECT_TRUE(QtFontOf(fixed).fixedPitch());
    EXPECT_FALSE(QtFontOf(FontRecord{}).fixedPitch());
}

} // namespace
