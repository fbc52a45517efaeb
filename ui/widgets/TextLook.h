// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>

namespace velmora {

// How a control shows its text: the font and the text colour. The file list
// of the multiple-file window takes the path field's look.
struct TextLook {
    QFont font;
    QColor colour;
};

} // namespace velmora
