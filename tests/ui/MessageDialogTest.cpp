// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/MessageDialog.h"
#include "tests/ui/ModalDriver.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;

// Runs message dialogs of several kinds and checks the result a key gives, the sizes and buttons,
// and that long lines fit. In the key test exec() blocks, so a ModalDriver timer finds the active
// modal window and sends the keys from inside that loop. The other two tests never enter exec(). A
// dialog runs twice where the table lists it twice, so a result left over from Return would show
// up in the Esc case.
TEST(MessageDialog, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
    MessageDialog flagChanged(MessageDialogKind::FlagChanged);
    MessageDialog save(MessageDialogKind::Save);
    MessageDialog multiError(MessageDialogKind::BatchError);
    MessageDialog cannotOpen(MessageDialogKind::CannotOpen);
    const struct {
        MessageDialog* dialog;
        std::vector<Qt::Key> keys;
        int result;
    } cases[] = {
        {&flagChanged, {Qt::Key_Return}, 6},
        {&flagChanged, {Qt::Key_Escape}, 2},
        {&save, {Qt::Key_Return}, 1},
        {&save, {Qt::Key_Escape}, 2},
        {&multiError, {Qt::Key_Return}, 1},
        {&multiError, {Qt::Key_Escape}, 2},
        // Without a cancel button Esc does nothing.
        {&cannotOpen, {Qt::Key_Escape, Qt::Key_Return}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        std::vector<bool> visibleAfterKey;
        ModalDriver driver([&](QWidget* modal) {
            for (Qt::Key key : c.keys) {
                QTest::keyClick(KeyTarget(modal), key);
                visibleAfterKey.push_back(modal->isVisible());
            }
        });
        EXPECT_EQ(c.dialog->exec(), c.result);
        // The driver's timer repeats, so a dialog still open after its keys would get them again
        // and the count would pass c.keys.size().
        EXPECT_EQ(visibleAfterKey.size(), c.keys.size());
        // One key must close the dialog at once, giving false on both sides. For cannotOpen the
        // first of two keys is Esc, which must leave it visible, so both sides are true.
        EXPECT_EQ(visibleAfterKey.front(), c.keys.size() > 1);
    }
}

TEST(MessageDialog, DesignedSizesButtonsAndCaptions) {
    MessageDialog cannotOpen(MessageDialogKind::CannotOpen);
    MessageDialog unsupported(MessageDialogKind::Unsupported);
    MessageDialog save(MessageDialogKind::Save);
    MessageDialog rewriteFail(MessageDialogKind::RewriteFail);
    MessageDialog flagChanged(MessageDialogKind::FlagChanged);
    MessageDialog multiError(MessageDialogKind::BatchError);
    MessageDialog changedOnDisk(MessageDialogKind::ChangedOnDisk);
    const struct {
        MessageDialog* dialog;
        QSize size;
        QStringList buttons;
        QString caption;
    } cases[] = {
        {&cannotOpen, {230, 77}, {"&OK"}, ""},
        {&unsupported, {230, 78}, {"&OK"}, ""},
        {&save, {229, 88}, {"&OK", "&Cancel"}, ""},
        {&rewriteFail, {229, 78}, {"&OK"}, "Rewriting Failure"},
        {&flagChanged, {256, 85}, {"&Yes", "&No", "&Cancel"}, ""},
        {&multiError, {270, 88}, {"C&ontinue", "&Cancel"}, ""},
        {&changedOnDisk, {400, 88}, {"&Reopen", "&Cancel"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        // Three of Qt's buttons in a row need a little more than designed.
        EXPECT_GE(c.dialog->width(), c.size.width());
        // Only the width has this slack: flagChanged may be 256 to 272 wide, but its height must
        // be exactly 85.
        EXPECT_LE(c.dialog->width(), c.size.width() + 16);
        EXPECT_EQ(c.dialog->height(), c.size.height());
        // Equal limits mean the user can't resize the dialog.
        EXPECT_EQ(c.dialog->minimumSize(), c.dialog->maximumSize());
        EXPECT_FALSE(c.dialog->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(c.dialog->windowTitle(), c.caption);
        auto buttons = c.dialog->findChildren<QPushButton*>();
        // findChildren doesn't promise the order on screen, so sorting by x makes the captions
        // read from left to right.
        std::sort(buttons.begin(), buttons.end(),
                  [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        QStringList captions;
        for (QPushButton* button : buttons)
            captions << button->text();
        EXPECT_EQ(captions, c.buttons);
    }
}

// Its lines are long: they fit whole in the font the dialog asks for and in
// the wider DejaVu Sans that stands in where Arial is missing.
TEST(MessageDialog, TheChangedOnDiskLinesAreNeverCut) {
    for (const char* family : {"", "DejaVu Sans"}) {
        SCOPED_TRACE(family);
        MessageDialog dialog(MessageDialogKind::ChangedOnDisk);
        if (*family != '\0') {
            QFont font(family);
            font.setPixelSize(12);
            dialog.setFont(font);
        }
        dialog.show();
        // The label widths compared below count only once the shown dialog has been laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            SCOPED_TRACE(label->text().toStdString());
            // The hint is the width the whole text needs; a label narrower than that would cut it.
            EXPECT_LE(label->sizeHint().width(), label->width());
        }
    }
}
