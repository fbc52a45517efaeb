// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace velmora {

// Contrast ratio of two colours by their relative luminance, 1 (none) to 21
// (black on white).
double ContrastRatio(const QColor& first, const QColor& second);
// Black or white, whichever reads better on background.
QColor TextColourOn(const QColor& background);

} // namespace velmora
