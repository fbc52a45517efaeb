// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/WindowPlace.h"

class QWidget;

// A Qt window's place for the settings: top and left of its outer frame, as
// move() takes them, and the window's own width and height, as resize() takes
// them, so that what is saved comes back the same whatever the frame.
class WidgetPlacement final : public WindowPlacement {
  public:
    explicit WidgetPlacement(QWidget& window) : window_(window) {}
    WindowPlace Place() const override;
    void SetPlace(const WindowPlace& place) override;

  private:
    QWidget& window_;
};
