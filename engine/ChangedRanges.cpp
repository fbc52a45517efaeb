// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ChangedRanges.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>

namespace velmora {

void ChangedRanges::Note(int32_t offset, std::span<const uint8_t> original) {
    Change change;
    change.offset = offset;
    change.length = static_cast<uint8_t>(std::min(original.size(), change.original.size()));
    std::memcpy(change.original.data(), original.data(), change.length);
    changes_.push_back(change);
    byOffset_.clear();
}

void ChangedRanges::Clear() {
    changes_.clear();
    byOffset_.clear();
}

std::vector<ChangedRanges::Write> ChangedRanges::Writes(int64_t gap, int64_t maxLength) const {
    std::vector<Write> spans;
    spans.reserve(changes_.size());
    for (const Change& change : changes_) {
        spans.push_back({change.offset, int64_t{change.offset} + change.length});
    }
    // Header writes come in file order; only the few checksum fields of a
    // tag frame come after the walk. Sorting just those and merging them in
    // keeps this linear in a stream's many frames.
    const auto earlier = [](const Write& a, const Write& b) { return a.begin < b.begin; };
    const auto unsorted = std::is_sorted_until(spans.begin(), spans.end(), earlier);
    std::sort(unsorted, spans.end(), earlier);
    std::inplace_merge(spans.begin(), unsorted, spans.end(), earlier);
    std::vector<Write> writes;
    for (const Write& span : spans) {
        if (!writes.empty() && span.begin - writes.back().end < gap &&
            (span.end - writes.back().begin <= maxLength || span.begin < writes.back().end)) {
            writes.back().end = std::max(writes.back().end, span.end);
        } else {
            writes.push_back(span);
        }
    }
    return writes;
}

void ChangedRanges::PutOriginals(int64_t begin, std::span<uint8_t> bytes) const {
    if (byOffset_.size() != changes_.size()) {
        byOffset_.resize(changes_.size());
        std::iota(byOffset_.begin(), byOffset_.end(), 0U);
        std::stable_sort(byOffset_.begin(), byOffset_.end(), [this](uint32_t a, uint32_t b) {
            return changes_[a].offset < changes_[b].offset;
        });
    }
    const int64_t end = begin + static_cast<int64_t>(bytes.size());
    // A change that starts up to its longest length before begin may reach into it.
    const int64_t from = begin - static_cast<int64_t>(Change{}.original.size()) + 1;
    auto index = std::lower_bound(
        byOffset_.begin(), byOffset_.end(), from,
        [this](uint32_t i, int64_t offset) { return changes_[i].offset < offset; });
    std::vector<uint32_t> touching;
    for (; index != byOffset_.end() && changes_[*index].offset < end; ++index) {
        touching.push_back(*index);
    }
    // The last noted first, so that a range changed twice ends with what the
    // file held before the first change.
    std::sort(touching.begin(), touching.end(), std::greater<>());
    for (const uint32_t i : touching) {
        const Change& change = changes_[i];
        for (int k = 0; k < change.length; ++k) {
            const int64_t at = int64_t{change.offset} + k;
            if (at >= begin && at < end) {
                bytes[static_cast<size_t>(at - begin)] = change.original[static_cast<size_t>(k)];
            }
        }
    }
}

} // namespace velmora
