// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The path field's font as the settings file holds it. The numbers keep the
// meanings of the Windows font functions, so that values the window system
// cannot show (a character set, a system colour) are written back as read.
struct FontRecord {
    // Character-set number, 0 to 255.
    int32_t charset = 1;
    // 0x00BBGGRR for a plain colour, or 0x80000000 plus a system colour index.
    int32_t color = int32_t(0x80000008u);
    // Pixels: negative is the character height, positive the cell height.
    int32_t height = -13;
    std::string name = "Arial";
    // 0 default, 1 variable, 2 fixed, 0 to 255.
    int32_t pitch = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const FontRecord&) const = default;
};

inline constexpr int32_t kWindowTextColor = int32_t(0x80000008u);
inline constexpr int32_t kFixedPitch = 2;

// Size in points and height in pixels, each from the other at the screen's
// pixels per inch, rounded to the nearest whole number (halves away from 0):
// the height of a size is minus (size x ppi / 72), the size of a height minus
// (height x 72 / ppi).
int32_t HeightOfSize(int32_t points, int pixelsPerInch);
int32_t SizeOfHeight(int32_t height, int pixelsPerInch);

} // namespace velmora
