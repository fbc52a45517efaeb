// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniFile.h"
#include "settings/FontRecord.h"

namespace velmora {

// Builds the path field's font from sections "Font" and "Font\Style", every
// key defaulting to Arial, 10 points, the window-text colour and no style.
// The stored size decides the height; the stored height has no lasting effect.
FontRecord LoadPathFieldFont(const IniStore& store, int pixelsPerInch);

// Writes the font to "Font" (Charaset, Name, Size, Color, Pitch, Height) and
// its styles to "Font\Style". False at the first write that fails.
bool SavePathFieldFont(IniStore& store, const FontRecord& font, int pixelsPerInch);

} // namespace velmora
