// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BandLayout.h"

#include <algorithm>
#include <stdexcept>

namespace velmora {

// Keeps an ordered list of bands and works out where each stands for a given width. The list is
// the only state, and a position is an index into it, so positions and arrangements go stale once
// bands move. Arrange computes places without changing anything; Maximize and Drag start from its
// result and write new widths, breaks or order back. Add stores the band as given, without the
// limits SetWidth applies.
void BandLayout::Add(const Band& band) {
    bands_.push_back(band);
}

int BandLayout::PositionOf(int id) const {
    for (int p = 0; p < Count(); ++p) {
        if (bands_[p].id == id) {
            return p;
        }
    }
    return -1;
}

// The position to counts in the finished order: with A B C D, Move(0, 2) leaves B C D, then B C A
// D. Both positions are checked first, so a throw leaves the order untouched.
void BandLayout::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count()) {
        throw std::out_of_range("band position");
    }
    const Band band = bands_[from];
    bands_.erase(bands_.begin() + from);
    bands_.insert(bands_.begin() + to, band);
}

void BandLayout::SetBreak(int position, bool breakBefore) {
    bands_.at(position).breakBefore = breakBefore;
}

// A width from a hand-edited settings file may be anything; within the tool
// area's own limits, the sums of a row can never overflow.
void BandLayout::SetWidth(int position, int width) {
    bands_.at(position).width = std::clamp(width, 0, kMaxWidth);
}

void BandLayout::SetHeaderWidth(int position, int headerWidth) {
    bands_.at(position).headerWidth = headerWidth;
}

void BandLayout::SetMinHeight(int position, int minHeight) {
    bands_.at(position).minHeight = minHeight;
}

void BandLayout::SetMinWidth(int position, int minWidth) {
    bands_.at(position).minWidth = minWidth;
}

int BandLayout::LeastWidth(int position) const {
    return At(position).headerWidth + At(position).minWidth;
}

// Uses least widths, as the wrapping in Arrange does. Least widths 50 and 60 in one row and 80 in
// the next give 50, 112 and 80, so the answer is 112.
int BandLayout::UnwrappedWidth() const {
    int widest = 0;
    int row = 0;
    for (int p = 0; p < Count(); ++p) {
        row = p == 0 || bands_[p].breakBefore ? LeastWidth(p) : row + kSeparator + LeastWidth(p);
        widest = std::max(widest, row);
    }
    return widest;
}

Arrangement BandLayout::Arrange(int availableWidth) const {
    Arrangement result;
    result.places.resize(bands_.size());

    // Lines: a row break or a position 0 starts one, and so does a band whose
    // least width no longer fits beside those already on the line.
    std::vector<std::vector<int>> lines;
    int used = 0;
    for (int p = 0; p < Count(); ++p) {
        const int least = LeastWidth(p);
        // Position 0 opens the first line even without a break, so lines.back() below exists. At
        // width 200, least widths 100 and 98 just fit with the separator; 100 and 99 wrap.
        if (p == 0 || bands_[p].breakBefore || used + kSeparator + least > availableWidth) {
            lines.emplace_back();
            used = least;
        } else {
            used += kSeparator + least;
        }
        lines.back().push_back(p);
    }

    int y = 0;
    for (size_t line = 0; line < lines.size(); ++line) {
        const std::vector<int>& members = lines[line];
        std::vector<int> widths;
        int total = kSeparator * (static_cast<int>(members.size()) - 1);
        int lineHeight = 0;
        for (int p : members) {
            // The stored width may lie below the least width, which can change after it was set.
            widths.push_back(std::max(bands_[p].width, LeastWidth(p)));
            total += widths.back();
            lineHeight = std::max(lineHeight, bands_[p].minHeight);
        }
        if (total < availableWidth) {
            widths.back() += availableWidth - total;
        } else {
            // Too wide: the bands give width from the right, down to their least.
            int excess = total - availableWidth;
            // Widths 120 and 100 with least widths 60 and 40 total 222; at 140 available, the
            // right band gives 60 and the left 22, leaving 98 and 40. Some excess remains when a
            // lone band's least width is itself too wide.
            for (size_t i = members.size(); i-- > 0 && excess > 0;) {
                const int give = std::min(excess, widths[i] - LeastWidth(members[i]));
                widths[i] -= give;
                excess -= give;
            }
        }
        lineHeight += 2 * kVerticalPadding;
        int x = 0;
        for (size_t i = 0; i < members.size(); ++i) {
            result.places[members[i]] = {x, y, widths[i], lineHeight, static_cast<int>(line)};
            x += widths[i] + kSeparator;
        }
        y += lineHeight + kSeparator;
    }
    result.lineCount = static_cast<int>(lines.size());
    // Drops the separator added after the last line: least heights 20 and 24 make lines of 22 and
    // 26, y ends at 52, and the height is 50.
    result.height = lines.empty() ? 0 : y - kSeparator;
    return result;
}

void BandLayout::Maximize(int position, int availableWidth) {
    const Arrangement arrangement = Arrange(availableWidth);
    // at() throws for a bad position before any width is changed.
    const int line = arrangement.places.at(position).line;
    int othersWidth = 0;
    for (int p = 0; p < Count(); ++p) {
        if (p != position && arrangement.places[p].line == line) {
            bands_[p].width = LeastWidth(p);
            othersWidth += bands_[p].width + kSeparator;
        }
    }
    // With 300 available and two others of least width 50, othersWidth is 104 and this band gets
    // 196, so the line is exactly full.
    bands_[position].width = std::max(LeastWidth(position), availableWidth - othersWidth);
}

Band BandLayout::Detach(int position) {
    const Band band = bands_.at(position);
    // Position 0 starts a row whatever its flag says. The flag is handed on before the erase,
    // while position + 1 still names the next band; the band returned keeps its old flag.
    const bool startsRow = position == 0 || band.breakBefore;
    if (startsRow && position + 1 < Count()) {
        bands_[position + 1].breakBefore = true;
    }
    bands_.erase(bands_.begin() + position);
    return band;
}

// Stored widths can differ from those shown, since Arrange stretches and shrinks them. Needs an
// arrangement made from the current order.
void BandLayout::FreezeLine(const Arrangement& arrangement, int line) {
    for (int p = 0; p < Count(); ++p) {
        if (arrangement.places[p].line == line) {
            bands_[p].width = arrangement.places[p].width;
        }
    }
}

void BandLayout::Drag(int position, int left, int y, int availableWidth) {
    const Arrangement arrangement = Arrange(availableWidth);
    const BandPlace& place = arrangement.places.at(position);

    if (y < 0 || y >= arrangement.height) {
        const bool top = y < 0;
        // A band alone on the first or last line already has a row of its own.
        const int edgeLine = top ? 0 : arrangement.lineCount - 1;
        const bool alone =
            std::count_if(arrangement.places.begin(), arrangement.places.end(),
                          [&](const BandPlace& other) { return other.line == place.line; }) == 1;
        if (alone && place.line == edgeLine) {
            return;
        }
        Band band = Detach(position);
        band.breakBefore = true;
        if (top) {
            // The old first band may have no flag, as position 0 needs none; without this it would
            // join the new row. A sole band has returned above, so the list is not empty here.
            bands_.front().breakBefore = true;
            bands_.insert(bands_.begin(), band);
        } else {
            bands_.push_back(band);
        }
        return;
    }

    int line = 0;
    while (line + 1 < arrangement.lineCount) {
        const auto next = std::find_if(arrangement.places.begin(), arrangement.places.end(),
                                       [&](const BandPlace& p) { return p.line == line + 1; });
        // The border between two lines is the middle of their gap: with the next line at 24, a y
        // of 22 is still above it and 23 belongs to it.
        if (y < next->y - kSeparator / 2) {
            break;
        }
        ++line;
    }

    if (line == place.line) {
        const int previous = position - 1;
        if (previous < 0 || arrangement.places[previous].line != place.line) {
            return;
        }
        const BandPlace& before = arrangement.places[previous];
        if (left >= before.x) {
            // The change below is reckoned from the widths shown, so the stored ones must match
            // them first.
            FreezeLine(arrangement, line);
            const int wanted = std::max(LeastWidth(previous), left - kSeparator - before.x);
            // The most the band before may take while this one keeps its least width. With widths
            // 100 and 150, least width 60 and left at 140, the first becomes 138 and the second
            // 112; at left 300 the first stops at 190.
            const int room = before.width + place.width - LeastWidth(position);
            const int newWidth = std::min(wanted, room);
            bands_[position].width -= newWidth - before.width;
            bands_[previous].width = newWidth;
            return;
        }
        // Passing the band before it: the band moves as onto another line.
    }

    // Joining the line before the first of its other bands whose middle lies
    // right of left; a band that comes to a row's front takes its start.
    int target = -1;
    int last = -1;
    for (int p = 0; p < Count(); ++p) {
        const BandPlace& other = arrangement.places[p];
        if (other.line != line || p == position) {
            continue;
        }
        last = p;
        if (target < 0 && left < other.x + other.width / 2) {
            target = p;
        }
    }
    // A line made by wrapping begins with a band that has no break, and a band put before it gets
    // none either, so the row stays one row.
    const bool atRowStart = target >= 0 && (target == 0 || bands_[target].breakBefore) &&
                            arrangement.places[target].x == 0;
    int insertAt = target >= 0 ? target : last + 1;
    Band band = Detach(position);
    // Detach moves later bands down by one: taking out position 1 to insert before position 3
    // means inserting at 2.
    if (position < insertAt) {
        --insertAt;
    }
    band.breakBefore = atRowStart;
    if (atRowStart) {
        // The former first band gives up its break, or it would start another row right after the
        // band put before it.
        bands_[insertAt].breakBefore = false;
    }
    bands_.insert(bands_.begin() + insertAt, band);
}

} // namespace velmora
