// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace velmora {

// Qt's own file dialog, closed by Enter while its path completion list
// shows, leaves that list open without a parent, and the list keeps the
// keyboard until the user clicks a window. Called when such a dialog has
// closed: closes what popups are left and gives the keyboard back to window.
void GiveKeyboardBackAfterFileDialog(QWidget& window);

} // namespace velmora
