// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/FontRecord.h"

#include <QColor>
#include <QFont>

class QPalette;
class QWidget;

namespace velmora {

// The path field's font on the screen. The field keeps the font record it
// shows, so that what Qt has no words for (the character-set number, a system
// colour's index, default against variable pitch) is written back as read.

QFont QtFontOf(const FontRecord& font);
// 0x00BBGGRR, or a system colour (0x80000000 plus its index) from the palette.
QColor TextColourOf(int32_t color, const QPalette& palette);
// A plain colour as 0x00BBGGRR.
int32_t ColorValueOf(const QColor& colour);

// Shows the font and its colour on the field and keeps the record with it.
void ApplyPathFieldFont(QWidget& field, const FontRecord& font);
// The record the field shows: the one last applied, or one made from its font.
FontRecord PathFieldFontOf(const QWidget& field);

// The font dialog's choice taken into the record: styles, and the typeface
// (with whether its pitch is fixed) and the size where they differ from those
// the dialog first showed, so that a stored name the system stands another
// font in for is kept when the user did not pick another. The character set
// and the colour stay.
FontRecord WithChosenFont(FontRecord font, const QFont& shown, const QFont& chosen,
                          int pixelsPerInch);

// The Font command: runs the font and colour dialog on the field's font. On
// OK the field shows the new font and colour at once; otherwise it stays as
// it was. A colour the user did not pick stays as stored.
bool RunPathFieldFontDialog(QWidget& field, QWidget* parent);

} // namespace velmora
