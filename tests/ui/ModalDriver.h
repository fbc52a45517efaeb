// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace velmora {

// The widget that takes keys in modal. The window's own focus widget is set
// when it is shown, while the application's follows only once the window
// system has activated the window, which can come later under load.
inline QWidget* KeyTarget(QWidget* modal) {
    QWidget* focus = modal->focusWidget();
    return focus ? focus : modal;
}

// While it lives, hands the modal window on the screen to act, from inside
// that window's own event loop. act must close the window.
class ModalDriver {
  public:
    explicit ModalDriver(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        QObject::connect(timer_.get(), &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++count_;
                act_(modal);
            }
        });
        timer_->start(10);
    }
    int Count() const { return count_; }

  private:
    std::function<void(QWidget*)> act_;
    std::unique_ptr<QTimer> timer_ = std::make_unique<QTimer>();
    int count_ = 0;
};

} // namespace velmora
