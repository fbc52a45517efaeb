// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/WindowPlace.h"

#include <QRect>

class QWidget;

namespace velmora {

// A window's place for the settings: top and left of its outer frame, as
// move() takes them, and the window's own width and height, as resize() takes
// them, so that what is saved comes back the same whatever the frame.
WindowPlace PlaceOf(const QWidget& window);

// Sets a stored place, fitted to the screen's available area first. Before
// the window is first shown, so that the window manager puts the outer frame
// where the place says, as PlaceOf reads it back.
void SetPlace(QWidget& window, const WindowPlace& place);

// A stored place fitted to the available area of the screen: the size at
// most the area's, and the window's top edge on the area with at least a
// strip of its width, so a hand-edited or outdated place cannot make the
// window huge or put its title bar out of reach. A place that fits is kept.
WindowPlace FitPlaceToArea(const WindowPlace& place, const QRect& area);

} // namespace velmora
