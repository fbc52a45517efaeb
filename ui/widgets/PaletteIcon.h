// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPalette>
#include <QString>

namespace velmora {

// An icon from an SVG resource whose lines and glyphs are drawn in
// currentColor: that colour becomes the palette's button text colour, so
// that the icon reads on a light tool bar and on a dark one alike. Drawn at
// the sizes a tool bar asks for at one to three times the scale.
QIcon PaletteIcon(const QString& resource, const QPalette& palette);

} // namespace velmora
