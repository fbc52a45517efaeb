// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// A window's outer frame on the screen, in pixels.
struct WindowPlace {
    int32_t Top = 0;
    int32_t Left = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// The place of a window that a settings pass reads and sets. The setter takes
// top, left, width and height in that order, as read, without checking them
// against the screen.
class WindowPlacement {
  public:
    virtual ~WindowPlacement() = default;
    virtual WindowPlace Place() const = 0;
    virtual void SetPlace(const WindowPlace& place) = 0;
};
