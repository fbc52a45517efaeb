// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace velmora {

namespace {

// How much of a window stays on the area, across and down from its top edge:
// enough to take the title bar with the mouse.
constexpr int kReachable = 40;

// The available area of the screen that holds the place's top left corner,
// else of the primary screen; empty when there is no screen.
QRect AvailableAreaAt(const WindowPlace& place) {
    const QScreen* screen = QGuiApplication::screenAt(QPoint(place.left, place.top));
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

} // namespace

WindowPlace PlaceOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    return {frame.top(), frame.left(), window.width(), window.height()};
}

WindowPlace FitPlaceToArea(const WindowPlace& place, const QRect& area) {
    if (area.isEmpty()) {
        return place;
    }
    WindowPlace fitted;
    fitted.width = std::clamp(place.width, 0, area.width());
    fitted.height = std::clamp(place.height, 0, area.height());
    const int across = std::min(kReachable, fitted.width);
    const int down = std::min(kReachable, area.height());
    fitted.left = std::clamp(place.left, area.left() - fitted.width + across,
                             area.left() + area.width() - across);
    fitted.top = std::clamp(place.top, area.top(), area.top() + area.height() - down);
    return fitted;
}

void SetPlace(QWidget& window, const WindowPlace& place) {
    const WindowPlace fitted = FitPlaceToArea(place, AvailableAreaAt(place));
    window.move(fitted.left, fitted.top);
    window.resize(fitted.width, fitted.height);
}

} // namespace velmora
