// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace velmora {

// The control takes the focus by click or Tab, not by the wheel, and turns
// the wheel into a change only while it has the focus; otherwise the wheel
// passes to the window under it, as a stray scroll over a list must not pick
// another item.
void TakeWheelOnlyWhenFocused(QWidget& control);

} // namespace velmora
