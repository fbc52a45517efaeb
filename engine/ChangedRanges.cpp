// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ChangedRanges.h"

#include <algorithm>
#include <cstring>

namespace velmora {

void ChangedRanges::Note(int32_t offset, std::span<const uint8_t> original) {
    Change change;
    change.offset = offset;
    change.length = static_cast<uint8_t>(std::min(original.size(), change.original.size()));
    std::memcpy(change.original.data(), original.data(), change.length);
    changes_.push_back(change);
}

void ChangedRanges::Clear() {
    changes_.clear();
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
    const int64_t end = begin + static_cast<int64_t>(bytes.size());
    // Backwards, so that a range changed twice ends with what the file held
    // before the first change.
    for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
        for (int i = 0; i < change->length; ++i) {
            const int64_t at = int64_t{change->offset} + i;
            if (at >= begin && at < end) {
                bytes[static_cast<size_t>(at - begin)] = change->original[static_cast<size_t>(i)];
            }
        }
    }
}

} // namespace velmora
