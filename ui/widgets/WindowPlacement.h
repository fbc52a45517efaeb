// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/WindowPlace.h"

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace velmora {

// Where windows go on the screen. A window's outer frame, title bar included,
// is what the user sees and what must stay on the screen's available area;
// the window system takes the window's inside. Before a window is first
// mapped its frame is not known: it is placed inside a frame like its
// parent's (none for a window without one), and placed again once the window
// manager has framed it if that frame differs.

// A window's place for the settings: top and left of its outer frame, as
// move() takes them, and the window's own width and height, as resize() takes
// them, so that what is saved comes back the same whatever the frame.
WindowPlace PlaceOf(const QWidget& window);

// A place fitted to the available area for a frame of the given margins
// around the window: the outer frame no larger than the area, and moved
// onto it whole. A place whose frame lies on the area is kept.
WindowPlace FitPlaceToArea(const WindowPlace& place, const QMargins& frame, const QRect& area);

// Sets a stored place, fitted to the available area of the screen that holds
// its top left corner. Before the window is first shown, so that the window
// manager puts the outer frame where the place says, as PlaceOf reads it
// back; once the window is shown and framed its frame is fitted again.
void SetPlace(QWidget& window, const WindowPlace& place);

// Put the window's outer frame centred on its screen's available area, or
// with its top left corner at a point of the screen, moved onto the area
// where the frame would cross an edge: the same place at every showing.
// Called when the window is shown.
void CenterOnScreen(QWidget& window);
void PlaceFrameAt(QWidget& window, QPoint topLeft);

} // namespace velmora
