// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/WidgetPlacement.h"

#include <QWidget>

// Reads a window's place and sets it again; the brace list follows WindowPlace's order, top before
// left, unlike move().
WindowPlace WidgetPlacement::Place() const {
    const QRect frame = window_.frameGeometry();
    return {frame.top(), frame.left(), window_.width(), window_.height()};
}

void WidgetPlacement::SetPlace(const WindowPlace& place) {
    window_.move(place.Left, place.Top);
    window_.resize(place.Width, place.Height);
}
