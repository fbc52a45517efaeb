// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FontSettings.h"

namespace {

constexpr const char* FontSection = "Font";
constexpr const char* StyleSection = "Font\\Style";

} // namespace

FontRecord LoadPathFieldFont(const IniStore& store, int pixelsPerInch) {
    FontRecord font;
    font.Charset = store.ReadInteger(FontSection, "Charaset", 0) & 0xFF;
    font.Color = store.ReadInteger(FontSection, "Color", WindowTextColor);
    // As on the platform the format comes from, the size is set after the
    // height and so replaces it.
    font.Height = store.ReadInteger(FontSection, "Height", -13);
    font.Name = store.ReadString(FontSection, "Name", "Arial");
    font.Height = HeightOfSize(store.ReadInteger(FontSection, "Size", 10), pixelsPerInch);
    font.Pitch = store.ReadInteger(FontSection, "Pitch", 0) & 0xFF;
    font.Bold = store.ReadBool(StyleSection, "IsBold", false);
    font.Italic = store.ReadBool(StyleSection, "IsItalic", false);
    font.Underline = store.ReadBool(StyleSection, "IsUnderline", false);
    font.StrikeOut = store.ReadBool(StyleSection, "IsStrikeOut", false);
    return font;
}

bool SavePathFieldFont(IniStore& store, const FontRecord& font, int pixelsPerInch) {
    return store.WriteInteger(FontSection, "Charaset", font.Charset) &&
           store.WriteString(FontSection, "Name", font.Name) &&
           store.WriteInteger(FontSection, "Size", SizeOfHeight(font.Height, pixelsPerInch)) &&
           store.WriteInteger(FontSection, "Color", font.Color) &&
           store.WriteInteger(FontSection, "Pitch", font.Pitch) &&
           store.WriteInteger(FontSection, "Height", font.Height) &&
           store.WriteBool(StyleSection, "IsBold", font.Bold) &&
           store.WriteBool(StyleSection, "IsItalic", font.Italic) &&
           store.WriteBool(StyleSection, "IsUnderline", font.Underline) &&
           store.WriteBool(StyleSection, "IsStrikeOut", font.StrikeOut);
}
