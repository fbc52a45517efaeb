// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/PathFieldFont.h"

#include "widgets/FontColourDialog.h"

#include <QApplication>
#include <QFontInfo>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <cmath>
#include <cstdlib>

// Turns a stored FontRecord into a Qt font and text colour for a field, and the user's choices in
// the font dialog back into a record. ApplyPathFieldFont keeps the record itself as a property of
// the field, since a QFont cannot hold all of it. PathFieldFontOf reads it back, or builds one
// from the field's font when none was applied. RunPathFieldFontDialog merges the dialog's choices
// into that record and applies the result. The declaration here lets a QVariant carry the record
// and must stand outside the namespace.
Q_DECLARE_METATYPE(velmora::FontRecord)

namespace velmora {

namespace {

constexpr const char* kRecordProperty = "pathFieldFont";

// System colour indices of the Windows colour functions that have a palette
// colour of their own.
QColor SystemColour(int index, const QPalette& palette) {
    switch (index) {
    case 5: // window
        return palette.color(QPalette::Base);
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 14: // highlighted text
        return palette.color(QPalette::HighlightedText);
    case 15: // button face
        return palette.color(QPalette::Button);
    case 16: // button shadow
        return palette.color(QPalette::Dark);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    case 23: // tool tip text
        return palette.color(QPalette::ToolTipText);
    case 24: // tool tip background
        return palette.color(QPalette::ToolTipBase);
    default: // 8, window text, and any other
        return palette.color(QPalette::Text);
    }
}

} // namespace

QFont QtFontOf(const FontRecord& font) {
    QFont qt(QString::fromStdString(font.name));
    // Qt's pixel size is the character height; a cell height is near enough.
    if (font.height != 0) {
        qt.setPixelSize(std::abs(font.height));
    }
    qt.setBold(font.bold);
    qt.setItalic(font.italic);
    qt.setUnderline(font.underline);
    qt.setStrikeOut(font.strikeOut);
    qt.setFixedPitch(font.pitch == kFixedPitch);
    if (font.pitch == kFixedPitch) {
        qt.setStyleHint(QFont::TypeWriter);
    }
    return qt;
}

QColor TextColourOf(int32_t color, const QPalette& palette) {
    const auto value = uint32_t(color);
    // With the top bit set, the low byte is a system colour index: 0x80000005 gives 5, the
    // palette's Base. Otherwise red is the lowest byte, then green, then blue.
    if (value & 0x80000000u) {
        return SystemColour(int(value & 0xFFu), palette);
    }
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

// Packs the bytes as TextColourOf unpacks them: red 255, green 128, blue 0 gives 0x0080FF. The top
// byte stays 0, so the value is not taken for a system index.
int32_t ColorValueOf(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return int32_t(uint32_t(rgb.red()) | (uint32_t(rgb.green()) << 8) |
                   (uint32_t(rgb.blue()) << 16));
}

void ApplyPathFieldFont(QWidget& field, const FontRecord& font) {
    field.setFont(QtFontOf(font));
    QPalette palette = field.palette();
    // System colours come from the parent's palette, because an earlier call may have overwritten
    // Text in the field's own.
    palette.setColor(QPalette::Text,
                     TextColourOf(font.color, QApplication::palette(field.parentWidget())));
    field.setPalette(palette);
    field.setProperty(kRecordProperty, QVariant::fromValue(font));
}

FontRecord PathFieldFontOf(const QWidget& field) {
    const QVariant kept = field.property(kRecordProperty);
    if (kept.canConvert<FontRecord>()) {
        return kept.value<FontRecord>();
    }
    FontRecord font;
    const QFont& qt = field.font();
    font.name = qt.family().toStdString();
    // QFontInfo gives a pixel size even for a font set in points, where QFont's own pixelSize is
    // -1.
    font.height = -QFontInfo(qt).pixelSize();
    font.bold = qt.bold();
    font.italic = qt.italic();
    font.underline = qt.underline();
    font.strikeOut = qt.strikeOut();
    return font;
}

FontRecord WithChosenFont(FontRecord font, const QFont& shown, const QFont& chosen,
                          int pixelsPerInch) {
    if (chosen.family() != shown.family()) {
        font.name = chosen.family().toStdString();
        if (QFontInfo(chosen).fixedPitch()) {
            font.pitch = kFixedPitch;
        } else if (font.pitch == kFixedPitch) {
            font.pitch = 0;
        }
    }
    // An unchanged size keeps the stored height, sign included.
    if (chosen.pixelSize() != shown.pixelSize() || chosen.pointSize() != shown.pointSize()) {
        if (chosen.pixelSize() > 0) {
            font.height = -chosen.pixelSize();
        } else {
            // A point is 1/72 inch: 12 points at 96 pixels per inch give 16 pixels, stored as -16.
            font.height = -int32_t(std::lround(chosen.pointSizeF() * pixelsPerInch / 72.0));
        }
    }
    font.bold = chosen.bold();
    font.italic = chosen.italic();
    font.underline = chosen.underline();
    font.strikeOut = chosen.strikeOut();
    return font;
}

bool RunPathFieldFontDialog(QWidget& field, QWidget* parent) {
    const FontRecord current = PathFieldFontOf(field);
    FontColourDialog dialog(QtFontOf(current), field.palette().color(QPalette::Text), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    FontRecord chosen =
        WithChosenFont(current, dialog.shownFont(), dialog.selectedFont(), field.logicalDpiY());
    // Without a pick the stored value stays, so a system colour index is not frozen into the
    // colour it now shows.
    if (dialog.colourChosen()) {
        chosen.color = ColorValueOf(dialog.colour());
    }
    ApplyPathFieldFont(field, chosen);
    return true;
}

} // namespace velmora
