// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/WindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>

using namespace velmora;

using velmora::FitPlaceToArea;
using velmora::WindowPlace;

namespace {

// Checks how a stored window place is fitted to the screen's available area, frame included. The
// size is cut first to what the frame leaves free, and then the position is moved until the whole
// frame lies inside. Without a screen nothing is changed.
TEST(WindowPlacement, AStoredPlaceIsFittedToTheAvailableAreaFrameAndAll) {
    // A screen of 1024 x 740 below a 28-pixel panel; a title bar of 20 pixels
    // and borders of 1.
    const QRect area(0, 28, 1024, 740);
    const QMargins frame(1, 20, 1, 1);
    const QMargins none;
    // The frame leaves 1024 - 2 = 1022 by 740 - 21 = 719 pixels. The lowest top for a height of
    // 200 is 28 + 740 - 21 - 200 = 547, and the furthest left for a width of 470 is 1024 - 2 - 470
    // = 552.
    const struct {
        const char* what;
        // Top and left are those of the frame, while width and height leave the frame out.
        WindowPlace stored; // top, left, width, height
        QMargins frame;
        WindowPlace fitted;
    } cases[] = {
        {"fits: kept", {100, 100, 587, 80}, frame, {100, 100, 587, 80}},
        {"frame touches every edge: kept", {28, 0, 1022, 719}, frame, {28, 0, 1022, 719}},
        {"the area's size: the frame no longer fits",
         {28, 0, 1024, 740},
         frame,
         {28, 0, 1022, 719}},
        {"the area's size, no frame: kept", {28, 0, 1024, 740}, none, {28, 0, 1024, 740}},
        {"hand-edited size", {100, 100, INT_MAX, INT_MAX}, frame, {28, 0, 1022, 719}},
        {"far right and wider than the area", {100, 90000, 50000, 80}, frame, {100, 0, 1022, 80}},
        {"negative size", {100, 100, -5, INT_MIN}, frame, {100, 100, 0, 0}},
        {"title bar above the area", {-500, 100, 470, 200}, frame, {28, 100, 470, 200}},
        {"below the area", {5000, 100, 470, 200}, frame, {547, 100, 470, 200}},
        {"left of the area", {100, -5000, 470, 200}, frame, {100, 0, 470, 200}},
        {"partly off the left", {100, -400, 470, 200}, frame, {100, 0, 470, 200}},
        {"right of the area", {100, 5000, 470, 200}, frame, {100, 552, 470, 200}},
        {"frame just past the right edge", {100, 553, 470, 200}, frame, {100, 552, 470, 200}},
        {"extreme corner", {INT_MIN, INT_MAX, 300, 200}, frame, {28, 722, 300, 200}},
        {"a frame larger than the area",
         {100, 100, 10, 10},
         QMargins(0, 2000, 0, 0),
         {28, 100, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitPlaceToArea(c.stored, c.frame, area), c.fitted);
    }
}

TEST(WindowPlacement, WithoutAScreenThePlaceIsKept) {
    // Every value here would be changed by fitting, so getting it back unchanged shows that an
    // empty area skips the fitting altogether.
    const WindowPlace stored{-500, 9000, 100000, 3};
    EXPECT_EQ(FitPlaceToArea(stored, QMargins(1, 20, 1, 1), QRect()), stored);
}

} // namespace
