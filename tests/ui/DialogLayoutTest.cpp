// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/AboutBox.h"
#include "dialogs/BatchSettingsDialog.h"
#include "dialogs/FrameScopeDialog.h"
#include "dialogs/MessageDialog.h"
#include "dialogs/TimeStampDialog.h"

#include "tests/ui/GuiSteps.h"

#include <QComboBox>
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
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // Hidden controls are skipped, so the window has to be shown before this is called: in a
        // hidden window no child counts as visible, and nothing would be checked.
        if (control->isWindow() || control->window() != &window || !control->isVisible()) {
            continue;
        }
        SCOPED_TRACE(control->objectName().toStdString() + " of " +
                     window.objectName().toStdString());
        const QRect inside = control->parentWidget()->rect();
        EXPECT_TRUE(inside.contains(control->geometry()))
            << control->geometry().x() << "," << control->geometry().y() << " " << control->width()
            << "x" << control->height();
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            ExpectEveryItemFits(list);
        } else if (qobject_cast<QLabel*>(control) != nullptr ||
                   qobject_cast<QAbstractButton*>(control) != nullptr) {
            // The full preferred width is required, but only the minimum height, so a control may
            // be lower than its size hint as long as it keeps the least it asks for.
            EXPECT_GE(control->width(), control->sizeHint().width());
            EXPECT_GE(control->height(), control->minimumSizeHint().height());
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            QStyleOptionGroupBox option;
            // This copies the state, font metrics and rectangle of the group, but not its title,
            // which has to be set before the style can place the label.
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
            // Limited to direct children, whose positions share the group's coordinates with the
            // two rectangles taken from the style.
            for (const QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                EXPECT_FALSE(title.intersects(child->geometry()))
                    << child->objectName().toStdString();
                EXPECT_GE(child->y(), contents.top()) << child->objectName().toStdString();
            }
        }
    }
}

// The font given to the dialogs in one run. The size counts only together with a family: with
// nullptr the dialog's font is left untouched.
struct Look {
    const char* family; // nullptr: the dialogs' own Arial 12 pixels
    int pixelSize;
};

// Each dialog in its own font, in a wider one, and in one twice as large (a
// theme's or scaling's font), given to the dialog after it was built.
class DialogLayoutTest : public ::testing::TestWithParam<Look> {};

// Each dialog is paired with the least size it may have. The texts' fit is checked in the same
// showing, so a dialog that keeps its designed size under a larger font fails there if its texts
// need more.
TEST_P(DialogLayoutTest, EveryDialogIsItsDesignedSizeOrAsLargeAsItsTextsNeed) {
    bool setting = false;
    BatchSettings batch;
    std::vector<std::pair<std::unique_ptr<QDialog>, QSize>> dialogs;
    dialogs.emplace_back(std::make_unique<FrameScopeDialog>(setting), QSize(308, 91));
    dialogs.emplace_back(std::make_unique<TimeStampDialog>(setting), QSize(288, 78));
    dialogs.emplace_back(std::make_unique<BatchSettingsDialog>(batch), QSize(445, 272));
    dialogs.emplace_back(std::make_unique<AboutBox>(), QSize(360, 114));
    for (MessageDialogKind kind :
         {MessageDialogKind::CannotOpen, MessageDialogKind::Unsupported, MessageDialogKind::Save,
          MessageDialogKind::RewriteFail, MessageDialogKind::FlagChanged,
          MessageDialogKind::ChangedOnDisk}) {
        // These sizes come from the design table itself, so a changed message design needs no
        // change here.
        const MessageDialogDesign& design = DesignOf(kind);
        dialogs.emplace_back(std::make_unique<MessageDialog>(kind),
                             QSize(design.clientWidth, design.clientHeight));
    }
    auto batchError = std::make_unique<MessageDialog>(MessageDialogKind::BatchError);
    // The text is set before the font and the showing, so the size checked below has to allow for
    // it.
    batchError->setLine(0, "Cannot rewrite MPEG/Audio header(s) of this file.");
    dialogs.emplace_back(std::move(batchError), QSize(270, 88));

    for (const auto& [dialog, designed] : dialogs) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        if (GetParam().family != nullptr) {
            QFont font(GetParam().family);
            font.setPixelSize(GetParam().pixelSize);
            // The dialog is already built at this point, so it has to fit itself to a font that
            // arrives later, not just to the one its constructor saw.
            dialog->setFont(font);
        }
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        ExpectTextsFit(*dialog);
        // Only a lower bound, since a wider font may need more room: a dialog designed 308 wide
        // may grow to 400, but not shrink to 300.
        EXPECT_GE(dialog->width(), designed.width());
        EXPECT_GE(dialog->height(), designed.height());
        // The user cannot resize it.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        dialog->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, DialogLayoutTest,
                         ::testing::Values(Look{nullptr, 12}, Look{"DejaVu Sans", 12},
                                           Look{"DejaVu Sans", 24}));

} // namespace
