// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FocusedWheel.h"

#include <QEvent>
#include <QWidget>

namespace velmora {

namespace {

// Swallows wheel events for a control without the focus, through an event filter that
// TakeWheelOnlyWhenFocused installs.
class FocusedWheelFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            const auto* control = qobject_cast<QWidget*>(watched);
            if (control != nullptr && !control->hasFocus()) {
                // Ignored, so that the parent may scroll instead.
                event->ignore();
                // Returning true keeps the event from the control itself; ignoring it alone would
                // not.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TakeWheelOnlyWhenFocused(QWidget& control) {
    control.setFocusPolicy(Qt::StrongFocus);
    // The control is the filter's parent, so the filter is deleted along with it.
    control.installEventFilter(new FocusedWheelFilter(&control));
}

} // namespace velmora
