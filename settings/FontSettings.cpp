// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FontSettings.h"

namespace velmora {

namespace {

constexpr const char* kFontSection = "Font";
constexpr const char* kStyleSection = "Font\\Style";

} // namespace

FontRecord LoadPathFieldFont(const IniStore& store, int pixelsPerInch) {
    FontRecord font;
    font.Charset = store.ReadInteger(kFontSection, "Charaset", 0) & 0xFF;
    font.Color = store.ReadInteger(kFontSection, "Color", kWindowTextColor);
    // As on the platform the format comes from, the size is set after the
    // height and so replaces it.
    font.Height = store.ReadInteger(kFontSection, "Height", -13);
    font.Name = store.ReadString(kFontSection, "Name", "Arial");
    font.Height = HeightOfSize(store.ReadInteger(kFontSection, "Size", 10), pixelsPerInch);
    font.Pitch = store.ReadInteger(kFontSection, "Pitch", 0) & 0xFF;
    font.Bold = store.ReadBool(kStyleSection, "IsBold", false);
    font.Italic = store.ReadBool(kStyleSection, "IsItalic", false);
    font.Underline = store.ReadBool(kStyleSection, "IsUnderline", false);
    font.StrikeOut = store.ReadBool(kStyleSection, "IsStrikeOut", false);
    return font;
}

bool SavePathFieldFont(IniStore& store, const FontRecord& font, int pixelsPerInch) {
    return store.WriteInteger(kFontSection, "Charaset", font.Charset) &&
           store.WriteString(kFontSection, "Name", font.Name) &&
           store.WriteInteger(kFontSection, "Size", SizeOfHeight(font.Height, pixelsPerInch)) &&
           store.WriteInteger(kFontSection, "Color", font.Color) &&
           store.WriteInteger(kFontSection, "Pitch", font.Pitch) &&
           store.WriteInteger(kFontSection, "Height", font.Height) &&
           store.WriteBool(kStyleSection, "IsBold", font.Bold) &&
           store.WriteBool(kStyleSection, "IsItalic", font.Italic) &&
           store.WriteBool(kStyleSection, "IsUnderline", font.Underline) &&
           store.WriteBool(kStyleSection, "IsStrikeOut", font.StrikeOut);
}

} // namespace velmora
