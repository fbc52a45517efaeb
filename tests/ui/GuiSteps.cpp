// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/GuiSteps.h"

#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace velmora {

// Plays the user's part in dialogs and measures whether lists have room for their items. ExecWith
// queues the steps before exec() blocks, so that the dialog's own event loop runs them.
int ExecWith(QDialog& dialog, std::function<void()> steps) {
    // The closing check of one showing must not reach into the next.
    auto showing = std::make_shared<bool>(true);
    QTimer::singleShot(0, &dialog, [&dialog, steps, showing] {
        steps();
        // Queued only after the steps have returned, so a dialog they closed is hidden by now and
        // keeps its own result.
        QTimer::singleShot(0, &dialog, [&dialog, showing] {
            if (*showing && dialog.isVisible())
                dialog.done(-1);
        });
    });
    const int result = dialog.exec();
    *showing = false;
    return result;
}

void ClickIndicator(QAbstractButton* button) {
    // Six pixels in from the left edge, at mid height.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void ExpectEveryItemFits(QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, list);
    // An empty list passes without a check.
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_GE(field.width(), list->fontMetrics().horizontalAdvance(list->itemText(i)))
            << list->itemText(i).toStdString();
    }
}

} // namespace velmora
