// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FontSettings.h"

namespace velmora {

namespace {

// Maps a font to keys in two sections and back, with the style flags in the second. The file holds
// both a size in points and a height in pixels, but loading works the height out from the size.
// Both directions therefore need the screen's pixels per inch.
constexpr const char* kFontSection = "Font";
constexpr const char* kStyleSection = "Font\\Style";

} // namespace

FontRecord LoadPathFieldFont(const IniStore& store, int pixelsPerInch) {
    FontRecord font;
    // The key must match the one the save writes. The mask keeps the low byte, so 256 becomes 0
    // and -1 becomes 255.
    font.charset = store.ReadInteger(kFontSection, "Charaset", 0) & 0xFF;
    font.color = store.ReadInteger(kFontSection, "Color", kWindowTextColor);
    // As on the platform the format comes from, the size is set after the
    // height and so replaces it.
    font.height = store.ReadInteger(kFontSection, "Height", -13);
    font.name = store.ReadString(kFontSection, "Name", "Arial");
    // Size 10 at 96 pixels per inch gives 10 x 96 / 72 = 13.33, stored as -13.
    font.height = HeightOfSize(store.ReadInteger(kFontSection, "Size", 10), pixelsPerInch);
    font.pitch = store.ReadInteger(kFontSection, "Pitch", 0) & 0xFF;
    font.bold = store.ReadBool(kStyleSection, "IsBold", false);
    font.italic = store.ReadBool(kStyleSection, "IsItalic", false);
    font.underline = store.ReadBool(kStyleSection, "IsUnderline", false);
    font.strikeOut = store.ReadBool(kStyleSection, "IsStrikeOut", false);
    return font;
}

bool SavePathFieldFont(IniStore& store, const FontRecord& font, int pixelsPerInch) {
    // The first failed write ends the chain, leaving earlier keys written. A height of -13 at 96
    // pixels per inch is 9.75 points, written as 10.
    return store.WriteInteger(kFontSection, "Charaset", font.charset) &&
           store.WriteString(kFontSection, "Name", font.name) &&
           store.WriteInteger(kFontSection, "Size", SizeOfHeight(font.height, pixelsPerInch)) &&
           store.WriteInteger(kFontSection, "Color", font.color) &&
           store.WriteInteger(kFontSection, "Pitch", font.pitch) &&
           store.WriteInteger(kFontSection, "Height", font.height) &&
           store.WriteBool(kStyleSection, "IsBold", font.bold) &&
           store.WriteBool(kStyleSection, "IsItalic", font.italic) &&
           store.WriteBool(kStyleSection, "IsUnderline", font.underline) &&
           store.WriteBool(kStyleSection, "IsStrikeOut", font.strikeOut);
}

} // namespace velmora
