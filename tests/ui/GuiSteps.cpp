// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/GuiSteps.h"

#include <QTest>
#include <QTimer>

#include <memory>

namespace velmora {

int ExecWith(QDialog& dialog, std::function<void()> steps) {
    // The closing check of one showing must not reach into the next.
    auto showing = std::make_shared<bool>(true);
    QTimer::singleShot(0, &dialog, [&dialog, steps, showing] {
        steps();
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
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace velmora
