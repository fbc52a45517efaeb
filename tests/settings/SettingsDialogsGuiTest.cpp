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
                           QTest::keyClick(dialog.RadioButton2, Qt::Key_Return);
                       }),
              1);
    EXPECT_FALSE(firstFrameOnly);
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
    settings.PrivateIndex = 1;
    settings.Emphasis = true;
    settings.EmphasisIndex = 7;
    settings.RemoveItems = true;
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

TEST(MultiSettingDialogGui, EscDoesNothingAndEnterPressesOnlyAFocusedButton) {
    TMultiSettingDBox dialog;
    MultiSettings settings;
    dialog.Settings = [&]() -> MultiSettings& { return settings; };
    EXPECT_EQ(ExecWith(dialog,
                       [&] {
                           dialog.CheckBox9->setChecked(true);
                           QTest::keyClick(&dialog, Qt::Key_Escape);
                           EXPECT_TRUE(dialog.isVisible());
                           dialog.CheckBox5->setFocus();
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
    shown.Height = -16;
    ApplyPathFieldFont(field, shown);
    EXPECT_EQ(field.palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(field.font().pixelSize(), 16);

    auto answerFontDialog = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QFont chosen("DejaVu Sans Mono");
            chosen.setPointSize(12);
            chosen.setItalic(true);
            dialog->setCurrentFont(chosen);
            ok ? dialog->accept() : dialog->reject();
        });
    };
    answerFontDialog(false);
    EXPECT_FALSE(RunPathFieldFontDialog(field, nullptr));
    EXPECT_EQ(PathFieldFontOf(field), shown);

    answerFontDialog(true);
    EXPECT_TRUE(RunPathFieldFontDialog(field, nullptr));
    const FontRecord picked = PathFieldFontOf(field);
    EXPECT_EQ(picked.Charset, 204);
    EXPECT_EQ(picked.Color, 0x000000FF);
    EXPECT_TRUE(picked.Italic);
    EXPECT_EQ(picked.Height, -12 * field.logicalDpiY() / 72);
    EXPECT_EQ(field.font().family(), QString::fromStdString(picked.Name));
}

TEST(PathFieldFontGui, ColoursByValue) {
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(TextColourOf(0x00336699, palette), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(TextColourOf(WindowTextColor, palette), palette.color(QPalette::Text));
    EXPECT_EQ(TextColourOf(int32_t(0x8000000Du), palette), palette.color(QPalette::Highlight));
    FontRecord fixed;
    fixed.Pitch = FixedPitch;
    EXPECT_TRUE(QtFontOf(fixed).fixedPitch());
    EXPECT_FALSE(QtFontOf(FontRecord{}).fixedPitch());
}

} // namespace
