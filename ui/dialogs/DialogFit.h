// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QGroupBox;
class QWidget;

namespace velmora {

// The small dialogs place their controls by hand at the sizes they were made
// for, which are their least sizes: a font wider than the intended one (where
// that one is missing) must not cut a text. These grow a dialog's controls to
// fit their texts in the font they really got, keeping the dialog's order.

// Widens the control to width. The controls of the same container that stand
// right of it move along, and the containers grow to hold them, keeping their
// margins.
void GrowWidth(QWidget& control, int width);
// Heightens the control to height; the controls below it move down.
void GrowHeight(QWidget& control, int height);

// The width the control needs to show its whole text: for a label, a check
// box, a radio button or a list its size hint, for a push button its text and
// margins, for a group box its title; 0 for other controls.
int TextWidth(const QWidget& control);

// Moves the group's controls down where they run into its title.
void ClearGroupTitle(QGroupBox& group);

// Every group title cleared, every label, button and list of the window
// widened (labels also heightened) to show its whole text.
void FitToTexts(QWidget& window);

} // namespace velmora
