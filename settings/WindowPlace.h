// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace velmora {

// A window's place on the screen as the settings file keeps it: top and left
// of its outer frame, its own width and height, in pixels, taken as read.
struct WindowPlace {
    int32_t top = 0;
    int32_t left = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const WindowPlace&) const = default;
};

} // namespace velmora
