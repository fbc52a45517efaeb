// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace velmora {

// One band of the tool area: a header (the grip and the band's text) followed
// by its control. Its identifier is its number in design order and never
// changes while bands move.
struct Band {
    int id = 0;
    int headerWidth = 0;      // grip and text, pixels
    int minWidth = 0;         // least width of the control
    int minHeight = 0;        // least height of the control
    int width = 0;            // the width asked for, header included
    bool breakBefore = false; // the band starts a new row
};

// Where a band stands, in pixels inside the tool area's border.
struct BandPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int line = 0; // visual line, counted from 0 at the top
};

struct Arrangement {
    std::vector<BandPlace> places; // by position
    int lineCount = 0;
    int height = 0;
};

// The bands of the tool area in their order, arranged in rows like a rebar:
// a band with a break starts a row; the bands of a row share its width, the
// last one taking what is left; a row too narrow for its bands' least widths
// wraps onto a further line without changing any break.
class BandLayout {
  public:
    static constexpr int kSeparator = 2;       // between two bands of a line, and between lines
    static constexpr int kVerticalPadding = 1; // above and below the controls of a line
    static constexpr int kMaxWidth = 10000;    // the tool area is never wider

    void Add(const Band& band);

    int Count() const { return static_cast<int>(bands_.size()); }
    const Band& At(int position) const { return bands_.at(position); }
    int IdAt(int position) const { return At(position).id; }
    // -1 when no band has that identifier.
    int PositionOf(int id) const;

    // Puts the band at position from at position to; breaks and widths stay
    // with their bands.
    void Move(int from, int to);
    bool Break(int position) const { return At(position).breakBefore; }
    void SetBreak(int position, bool breakBefore);
    int Width(int position) const { return At(position).width; }
    void SetWidth(int position, int width);
    void SetHeaderWidth(int position, int headerWidth);
    void SetMinHeight(int position, int minHeight);
    void SetMinWidth(int position, int minWidth);
    int LeastWidth(int position) const;
    // The least available width at which no row wraps.
    int UnwrappedWidth() const;

    Arrangement Arrange(int availableWidth) const;

    // The band takes all the width of its line that the others' least widths leave.
    void Maximize(int position, int availableWidth);
    // The user drags the band by its grip so that its left edge comes to left
    // and the pointer to height y: within its line the band before it gives
    // or takes width (or the two change places when the band passes it); on
    // another line the band joins that line where left falls; above the first
    // line or below the last it starts a row of its own.
    void Drag(int position, int left, int y, int availableWidth);

  private:
    // Takes the band out, handing its row start to the band after it.
    Band Detach(int position);
    void FreezeLine(const Arrangement& arrangement, int line);

    std::vector<Band> bands_;
};

} // namespace velmora
