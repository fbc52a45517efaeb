// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogFit.h"
#include "dialogs/AboutBox.h"
#include "dialogs/BatchSettingsDialog.h"
#include "dialogs/FrameScopeDialog.h"
#include "dialogs/MessageDialog.h"
#include "dialogs/TimeStampDialog.h"

#include "tests/ui/GuiSteps.h"

#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace velmora;

namespace {

// Every text of the window shows whole, nothing leaves its container, and no
// group's title runs into its controls.
void ExpectTextsFit(QWidget& window) {
    // The search is recursive, so labels and buttons nested inside group boxes are visited as well
    // as direct children.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // A child that is a window of its own, such as a list's drop-down, is placed in screen
        // coordinates, and whatever sits inside it belongs to that window. Neither can be measured
        // against this one.
        if (control->isWindow() || control->window() != &window) {
            continue;
        }
        SCOPED_TRACE(control->objectName().toStdString() + " of " +
                     window.objectName().toStdString());
        const QRect inside = control->parentWidget()->rect();
        // Both rectangles are in the parent's coordinates. In a parent 100 pixels wide, a control
        // at x 90 may be 10 wide, but not 11.
        EXPECT_TRUE(inside.contains(control->geometry()))
            << control->geometry().x() << "," << control->geometry().y() << " " << control->width()
            << "x" << control->height();
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            ExpectEveryItemFits(list);
        } else if (qobject_cast<QAbstractButton*>(control) != nullptr) {
            EXPECT_GE(control->width(), TextWidth(*control));
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            // The group's own option setup is protected, so the option is put together here.
            // initFrom() fills in only what widgets have in common; without the title the label's
            // rectangle would not be that of the text drawn.
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                               QStyle::SC_GroupBoxLabel, group);
            // Where the style draws the title above the frame, the frame's
            // top line runs at the contents' top.
            const QRect contents = group->style()->subControlRect(
                QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, group);
            EXPECT_GE(group->width(), title.right());
            // Only direct children have their geometry in the group's coordinates, as the title's
            // rectangle is; a deeper one is placed relative to its own parent.
            for (const QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                EXPECT_FALSE(title.intersects(child->geometry()))
                    << child->objectName().toStdString();
                EXPECT_GE(child->y(), contents.top()) << child->objectName().toStdString();
            }
        }
    }
}

// Arial where it is installed (or its metric twin), else a wider font.
class DialogFitTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (GetParam() != nullptr) {
            // A substitute is used only where the family itself is missing, so with a real Arial
            // installed the check below fails and the test body is skipped.
            QFont::insertSubstitution("Arial", GetParam());
            QFont arial("Arial");
            ASSERT_EQ(QFontInfo(arial).family(), GetParam());
        }
    }
    // Substitutions hold for the whole process, so this one would otherwise reach the tests that
    // run later.
    void TearDown() override { QFont::removeSubstitutions("Arial"); }
};

TEST_P(DialogFitTest, EveryDialogShowsItsTextsWhole) {
    // Declared before the dialogs built on them, so that both are destroyed after those dialogs.
    bool setting = false;
    BatchSettings batch;
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<FrameScopeDialog>(setting));
    dialogs.push_back(std::make_unique<TimeStampDialog>(setting));
    dialogs.push_back(std::make_unique<BatchSettingsDialog>(batch));
    dialogs.push_back(std::make_unique<AboutBox>());
    for (MessageDialogKind kind :
         {MessageDialogKind::CannotOpen, MessageDialogKind::Unsupported, MessageDialogKind::Save,
          MessageDialogKind::RewriteFail, MessageDialogKind::FlagChanged}) {
        dialogs.push_back(std::make_unique<MessageDialog>(kind));
    }
    // Built apart from the loop because its first line is filled in before it is shown, so that
    // this long text is measured too.
    auto batchError = std::make_unique<MessageDialog>(MessageDialogKind::BatchError);
    batchError->setLine(0, "Cannot rewrite MPEG/Audio header(s) of this file.");
    dialogs.push_back(std::move(batchError));

    for (const auto& dialog : dialogs) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        ExpectTextsFit(*dialog);
        dialog->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, DialogFitTest, ::testing::Values(nullptr, "DejaVu Sans"));

} // namespace
