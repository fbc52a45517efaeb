// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/WindowPlace.h"

class QWidget;

namespace velmora {

// A window's place for the settings: top and left of its outer frame, as
// move() takes them, and the window's own width and height, as resize() takes
// them, so that what is saved comes back the same whatever the frame. The
// place is set as read, without checking it against the screen.
WindowPlace PlaceOf(const QWidget& window);
void SetPlace(QWidget& window, const WindowPlace& place);

} // namespace velmora
