/*
 * Runs four message dialogs modally and checks which button Enter and Esc press, judged by the
 * result of exec(). For each case a driver sends the keys from inside the dialog's loop and notes
 * after each one whether the dialog is still visible.
 */
#include "editor/CannotOpenDialog.h"
#include "editor/FlagChangedDialog.h"
#include "editor/MultiErrorDialog.h"
#include "editor/SaveDialog.h"
#include "tests/editor/ModalDriver.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(MessageDialog, EnterPressesTheDefaultButtonAndEscTheCancelButton) {
    TFlagChangedDBox flagChanged;
    TSaveDBox save;
    TMultiErrorDBox multiError;
    TCannotOpenDBox cannotOpen;
    const struct {
        TMessageDBox* dialog;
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
                // Keys go to the focused widget, as from a real keyboard, or to the dialog if
                // nothing has the focus.
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal,
                                key);
                visibleAfterKey.push_back(modal->isVisible());
            }
        });
        EXPECT_EQ(c.dialog->exec(), c.result);
        EXPECT_EQ(visibleAfterKey.size(), c.keys.size());
        // With one key the dialog has to be gone at once. The case with two has to survive Esc and
        // close on Return.
        EXPECT_EQ(visibleAfterKey.front(), c.keys.size() > 1);
    }
}
