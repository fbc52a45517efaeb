// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QComboBox;

namespace velmora {

// Paints the closed list in a plain mark colour with a text colour that reads
// on it. Only the box itself takes the colours: its drop-down keeps the
// palette's own colours, highlight and all.
void MarkList(QComboBox& list, const QColor& mark);
// The list's look without a mark: field colours from the palette, which
// follows light and dark themes. A list starts with it, so that its size does
// not change when it is first marked.
void UnmarkList(QComboBox& list);

} // namespace velmora
