// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/WindowPlacement.h"

#include <QWidget>

namespace velmora {

WindowPlace PlaceOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    return {frame.top(), frame.left(), window.width(), window.height()};
}

void SetPlace(QWidget& window, const WindowPlace& place) {
    window.move(place.left, place.top);
    window.resize(place.width, place.height);
}

} // namespace velmora
