// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ChangeWriter.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace velmora {

namespace {

// Under a lease, changes closer than this share one write; a write stops
// growing past the largest size once it holds a whole change.
constexpr int64_t kLeasedMergeGap = 64 * 1024;
constexpr int64_t kLargestWrite = 4 * 1024 * 1024;
// Without one only touching changes share a write: the bytes between two
// changes may be another program's.
constexpr int64_t kTouchingOnly = 1;

std::function<void(size_t)>& BetweenWrites() {
    static std::function<void(size_t)> act;
    return act;
}

} // namespace

ChangeWriter::ChangeWriter(RegularFile& file, ByteImage& image, const ChangedRanges& changes)
    : file_(file), image_(image), changes_(changes) {}

SaveState ChangeWriter::Write(const DiskStamp& stamp, bool leased, const std::string& path) {
    expected_ = stamp;
    leased_ = leased;
    interfered_ = false;
    reason_.clear();
    const std::vector<ChangedRanges::Write> writes =
        changes_.Writes(leased ? kLeasedMergeGap : kTouchingOnly, kLargestWrite);
    for (size_t i = 0; i < writes.size(); ++i) {
        if (!StillOurs()) {
            interfered_ = true;
            return Stop(writes, i, leased ? kOpenedElsewhere : kChangedOnDisk);
        }
        const int64_t length = writes[i].end - writes[i].begin;
        const std::span<const uint8_t> bytes =
            image_.Range(static_cast<int32_t>(writes[i].begin), static_cast<int32_t>(length));
        if (bytes.size() != static_cast<size_t>(length)) {
            return Stop(writes, i, file_.Reason());
        }
        if (!file_.WriteAt(writes[i].begin, bytes.data(), bytes.size())) {
            // The failed write may have reached the file in part.
            return Stop(writes, i + 1, file_.Reason());
        }
        if (!leased) {
            // A write in place keeps the size: another size means the file
            // was cut or replaced around this write, and later ones would
            // extend it.
            const std::optional<DiskStamp> now = file_.Stamp();
            if (!now || !now->SameFile(expected_) || now->size != expected_.size) {
                interfered_ = now.has_value();
                return Stop(writes, i + 1, now ? kChangedOnDisk : file_.Reason());
            }
            expected_ = *now;
        }
        if (BetweenWrites()) {
            BetweenWrites()(i + 1);
        }
    }
    // The last write is looked at too: a change that came with it is not
    // left standing as if the save were whole.
    if (!StillOurs()) {
        interfered_ = true;
        return Stop(writes, writes.size(), leased ? kOpenedElsewhere : kChangedOnDisk);
    }
    if (!writes.empty() && !file_.IsNamedBy(path, expected_)) {
        interfered_ = true;
        return Stop(writes, writes.size(), kChangedOnDisk);
    }
    return SaveState::Complete;
}

void ChangeWriter::SetBetweenWritesForTesting(std::function<void(size_t writesDone)> act) {
    BetweenWrites() = std::move(act);
}

bool ChangeWriter::StillOurs() {
    if (leased_) {
        return file_.LeaseHeld();
    }
    const std::optional<DiskStamp> now = file_.Stamp();
    return now && *now == expected_;
}

SaveState ChangeWriter::Stop(const std::vector<ChangedRanges::Write>& writes, size_t count,
                             std::string reason) {
    reason_ = std::move(reason);
    if (count == 0) {
        return SaveState::Untouched;
    }
    return PutBack(writes, count) ? SaveState::PutBack : SaveState::Partly;
}

bool ChangeWriter::PutBack(const std::vector<ChangedRanges::Write>& writes, size_t count) {
    bool whole = true;
    std::vector<uint8_t> present;
    std::vector<uint8_t> original;
    for (size_t i = 0; i < count; ++i) {
        // A file cut short meanwhile keeps none of the bytes past its end,
        // and putting them back would extend it.
        const std::optional<DiskStamp> now = file_.Stamp();
        const int64_t begin = writes[i].begin;
        const int64_t end = now ? std::min(writes[i].end, now->size) : begin;
        if (!now || end <= begin) {
            whole = whole && now.has_value();
            continue;
        }
        const auto length = static_cast<size_t>(end - begin);
        const std::span<const uint8_t> ours =
            image_.Range(static_cast<int32_t>(begin), static_cast<int32_t>(length));
        present.resize(length);
        if (ours.size() != length || !file_.ReadAt(begin, present.data(), length)) {
            whole = false;
            continue;
        }
        original.assign(ours.begin(), ours.end());
        changes_.PutOriginals(begin, original);
        // Only a byte that still holds what this writer put there goes back:
        // another program's bytes, or a file copied over, stay as they are.
        bool differs = false;
        for (size_t k = 0; k < length; ++k) {
            if (present[k] == ours[k] && ours[k] != original[k]) {
                present[k] = original[k];
                differs = true;
            }
        }
        whole = (!differs || file_.WriteAt(begin, present.data(), length)) && whole;
    }
    return whole;
}

} // namespace velmora
