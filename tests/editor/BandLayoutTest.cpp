// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BandLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;

namespace {

// The four lists' design widths, 114 + 119 + 144 + 134 = 511, leave 55 of this width for
// separators and the last band's stretch.
constexpr int Width = 566;
// Added to a band's own least width: a list of 50 needs at least 90 in its row.
constexpr int Header = 40;

// The main window's six bands in design order: tool bar, path, then the four
// lists sharing a row.
BandLayout DesignBands() {
    BandLayout layout;
    const struct {
        int minWidth, minHeight, width;
        bool breakBefore;
    } designs[] = {{100, 27, 517, true}, {100, 24, 517, true}, {50, 24, 114, true},
                   {50, 24, 119, false}, {50, 24, 144, false}, {50, 24, 134, false}};
    // Ids start out equal to positions, so a test can use either number until a drag changes the
    // order.
    int id = 0;
    for (const auto& d : designs) {
        layout.Add(Band{id, Header, d.minWidth, d.minHeight, d.width, d.breakBefore});
        ++id;
    }
    return layout;
}

// Index is the position and value the band's id, which is how a drag's effect on the order shows.
std::vector<int> Order(const BandLayout& layout) {
    std::vector<int> ids;
    for (int p = 0; p < layout.Count(); ++p)
        ids.push_back(layout.IdAt(p));
    return ids;
}

// Entries go by position, not id. After a drag the two differ, so results here are read together
// with Order().
std::vector<int> Lines(const BandLayout& layout, int width = Width) {
    std::vector<int> lines;
    for (const BandPlace& place : layout.Arrange(width).places)
        lines.push_back(place.line);
    return lines;
}

// The middle of line `line` in the arrangement at Width.
int LineMiddle(const BandLayout& layout, int line) {
    // Arranges afresh on each call, so the result fits the layout's present state. -1 means that
    // the layout has no such line.
    for (const BandPlace& place : layout.Arrange(Width).places) {
        if (place.line == line)
            return place.y + place.height / 2;
    }
    return -1;
}

TEST(BandLayout, RowsShareTheWidthAndTheLastBandTakesTheRest) {
    const BandLayout layout = DesignBands();
    const Arrangement a = layout.Arrange(Width);
    EXPECT_EQ(Lines(layout), (std::vector<int>{0, 1, 2, 2, 2, 2}));
    EXPECT_EQ(a.places[0].width, Width);
    EXPECT_EQ(a.places[1].width, Width);
    EXPECT_EQ(a.places[2].width, 114);
    EXPECT_EQ(a.places[3].x, 114 + BandLayout::kSeparator);
    // The last band's design width is 134, but it is stretched to the edge: it starts at 377 plus
    // three separators and gets the 189 left, less those separators.
    EXPECT_EQ(a.places[5].x + a.places[5].width, Width);
    // Lines as high as their highest band, with padding, and separated.
    EXPECT_EQ(a.places[1].y, 27 + 2 * BandLayout::kVerticalPadding + BandLayout::kSeparator);
    // Three lines have padding above and below, six in all, but only two separators, as none
    // follows the last line.
    EXPECT_EQ(a.height,
              27 + 24 + 24 + 6 * BandLayout::kVerticalPadding + 2 * BandLayout::kSeparator);
}

TEST(BandLayout, ANarrowAreaSqueezesBandsThenWrapsThemWithoutTouchingBreaks) {
    BandLayout layout = DesignBands();
    // Room for the least widths of three list bands, not four.
    const int narrow = 3 * (Header + 50) + 2 * BandLayout::kSeparator + 10;
    const Arrangement a = layout.Arrange(narrow);
    // The first three lists want 114 + 119 + 144 = 377 but have only 280 between them, so they
    // shrink towards 90 each. The fourth would not fit even then and wraps.
    EXPECT_EQ(Lines(layout, narrow), (std::vector<int>{0, 1, 2, 2, 2, 3}));
    for (int p = 2; p <= 4; ++p)
        EXPECT_GE(a.places[p].width, layout.LeastWidth(p));
    // Once band 5 has wrapped, band 4 is the last of its line and has to reach the edge.
    EXPECT_EQ(a.places[4].x + a.places[4].width, narrow);
    // Wrapping belongs to the arrangement only. A stored break would keep the band on its own row
    // after the area had grown again.
    EXPECT_FALSE(layout.Break(5));
}

TEST(BandLayout, TheUnwrappedWidthIsTheWidestRowOfLeastWidths) {
    BandLayout layout = DesignBands();
    const int fourLists = 4 * (Header + 50) + 3 * BandLayout::kSeparator;
    // The lists need 4 * 90 = 360 plus separators, the single bands 40 + 100 = 140, so the list
    // row decides.
    EXPECT_EQ(layout.UnwrappedWidth(), std::max(fourLists, Header + 100));
    EXPECT_EQ(Lines(layout, layout.UnwrappedWidth()), (std::vector<int>{0, 1, 2, 2, 2, 2}));
    // One pixel less is already too narrow, which pins the limit exactly.
    EXPECT_EQ(Lines(layout, layout.UnwrappedWidth() - 1), (std::vector<int>{0, 1, 2, 2, 2, 3}));

    // A list that needs more room for its items widens its row.
    layout.SetMinWidth(5, 130);
    // Raising the least width from 50 to 130 adds the difference, 80, to the row.
    EXPECT_EQ(layout.UnwrappedWidth(), fourLists + 80);
    const Arrangement a = layout.Arrange(layout.UnwrappedWidth());
    EXPECT_EQ(a.places[5].width, Header + 130);
    EXPECT_EQ(a.lineCount, 3);
}

TEST(BandLayout, WidthsOutOfAnyRangeStayWithinTheToolArea) {
    BandLayout layout = DesignBands();
    layout.SetWidth(3, 2147483647);
    layout.SetWidth(4, -2147483647);
    // Stored widths are clamped to 0 and kMaxWidth, which keeps the sums over a row from
    // overflowing an int.
    EXPECT_EQ(layout.Width(3), BandLayout::kMaxWidth);
    EXPECT_EQ(layout.Width(4), 0);

    const Arrangement arrangement = layout.Arrange(Width);
    int rowWidth = 0;
    for (int p = 2; p < 6; ++p) {
        // A stored width of 0 is allowed. The least width is applied when arranging, so band 4
        // still gets its 90.
        EXPECT_GE(arrangement.places[p].width, layout.LeastWidth(p));
        rowWidth += arrangement.places[p].width + BandLayout::kSeparator;
    }
    EXPECT_LE(rowWidth, 4 * BandLayout::kMaxWidth);
}

TEST(BandLayout, MaximizeLeavesTheOthersOfTheLineTheirLeastWidth) {
    BandLayout layout = DesignBands();
    layout.Maximize(3, Width);
    const Arrangement a = layout.Arrange(Width);
    for (int p : {2, 4, 5})
        EXPECT_EQ(a.places[p].width, Header + 50);
    // The other three keep 90 each, which leaves 566 - 270 = 296 less three separators.
    EXPECT_EQ(a.places[3].width, Width - 3 * (Header + 50) - 3 * BandLayout::kSeparator);
}

TEST(BandLayout, DraggingMovesBandsBetweenRowsAndStartsOrEndsRows) {
    const struct {
        const char* name;
        int position;
        int left;
        int line; // -1 above the first line, 99 below the last
        std::vector<int> order;
        std::vector<int> lines;
    } cases[] = {
        {"to the front of its row", 5, 0, 2, {0, 1, 5, 2, 3, 4}, {0, 1, 2, 2, 2, 2}},
        {"below the last row", 5, 0, 99, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 2, 2, 3}},
        {"above the first row", 3, 0, -1, {3, 0, 1, 2, 4, 5}, {0, 1, 2, 3, 3, 3}},
        {"into the path row, ending its own", 0, 400, 1, {1, 0, 2, 3, 4, 5}, {0, 0, 1, 1, 1, 1}},
        {"a row's first band into another row", 2, 0, 0, {2, 0, 1, 3, 4, 5}, {0, 0, 1, 2, 2, 2}},
    };
    // Each case gets a fresh layout, so no drag builds on an earlier one. When a row's first band
    // leaves, as in the last case, the next band has to start the row in its place, or the rest
    // would join the row above.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BandLayout layout = DesignBands();
        const int y = c.line < 0    ? -5
                      : c.line > 50 ? layout.Arrange(Width).height + 5
                                    : LineMiddle(layout, c.line);
        layout.Drag(c.position, c.left, y, Width);
        EXPECT_EQ(Order(layout), c.order);
        EXPECT_EQ(Lines(layout), c.lines);
    }
}

TEST(BandLayout, DraggingWithinARowResizesTheBandBefore) {
    BandLayout layout = DesignBands();
    const int y = LineMiddle(layout, 2);
    const Arrangement before = layout.Arrange(Width);
    // The move stays within the limits: band 2 grows from 114 to 134, while band 3 gives up 20 of
    // its 119 and stays above 90.
    layout.Drag(3, before.places[3].x + 20, y, Width);
    const Arrangement after = layout.Arrange(Width);
    EXPECT_EQ(after.places[2].width, before.places[2].width + 20);
    EXPECT_EQ(after.places[3].width, before.places[3].width - 20);
    EXPECT_EQ(after.places[4].x, before.places[4].x);

    // Never below the least width of either band.
    layout.Drag(3, 0 + 1, y, Width);
    EXPECT_EQ(layout.Arrange(Width).places[2].width, layout.LeastWidth(2));
    // The opposite extreme: band 2 grows until band 3 is down to its least width.
    layout.Drag(3, Width, y, Width);
    EXPECT_EQ(layout.Arrange(Width).places[3].width, layout.LeastWidth(3));
}

} // namespace
