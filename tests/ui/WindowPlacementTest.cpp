// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/WindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>

using namespace velmora;

using velmora::FitPlaceToArea;
using velmora::WindowPlace;

namespace {

TEST(WindowPlacement, AStoredPlaceIsFittedToTheAvailableArea) {
    // A screen of 1024 x 740 below a 28-pixel panel.
    const QRect area(0, 28, 1024, 740);
    const struct {
        const char* what;
        WindowPlace stored; // top, left, width, height
        WindowPlace fitted;
    } cases[] = {
        {"fits: kept", {100, 100, 587, 80}, {100, 100, 587, 80}},
        {"touches every edge: kept", {28, 0, 1024, 740}, {28, 0, 1024, 740}},
        {"hand-edited size", {100, 100, INT_MAX, INT_MAX}, {100, 100, 1024, 740}},
        {"negative size", {100, 100, -5, INT_MIN}, {100, 100, 0, 0}},
        {"title bar above the area", {-500, 100, 470, 200}, {28, 100, 470, 200}},
        {"below the area", {5000, 100, 470, 200}, {728, 100, 470, 200}},
        {"left of the area", {100, -5000, 470, 200}, {100, -430, 470, 200}},
        {"right of the area", {100, 5000, 470, 200}, {100, 984, 470, 200}},
        {"partly off the left, reachable: kept", {100, -400, 470, 200}, {100, -400, 470, 200}},
        {"extreme corner", {INT_MIN, INT_MAX, 300, 200}, {28, 984, 300, 200}},
        {"narrower than the strip", {100, 2000, 10, 200}, {100, 1014, 10, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitPlaceToArea(c.stored, area), c.fitted);
    }
}

TEST(WindowPlacement, WithoutAScreenThePlaceIsKept) {
    const WindowPlace stored{-500, 9000, 100000, 3};
    EXPECT_EQ(FitPlaceToArea(stored, QRect()), stored);
}

} // namespace
