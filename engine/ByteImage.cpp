// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ByteImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include <sys/mman.h>

namespace velmora {

namespace {

// A read takes at least this many blocks where they are missing: what is
// looked at next mostly lies just after (a tag's end, the first frame and
// the one after it), and a system call costs more than copying a few blocks.
constexpr int64_t kLeastBlocksRead = 2;
// Fresh memory for a whole file costs a fault and a page cleared for every
// 4 KiB: large images ask for huge pages, which cost an eighth of that.
constexpr size_t kLeastHugeImage = size_t{4} << 20;
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

// Asks for huge pages for the whole huge pages inside [data, data + size),
// before any of it is touched; where the system has none, nothing changes.
void AskForHugePages(uint8_t* data, size_t size) {
    const auto begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHugePage - 1);
    if (end > begin) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

} // namespace

ByteImage::ByteImage(Buffer bytes) : bytes_(std::move(bytes)) {}

ByteImage::ByteImage(Storage storage, int32_t size, Source& source)
    : bytes_(std::move(storage.bytes)), source_(&source), present_(std::move(storage.present)) {
    const auto wanted = static_cast<size_t>(size);
    if (wanted > bytes_.capacity()) {
        // The old bytes are of no use: growing in place would copy them all.
        // Some room to spare lets the next files of a library, mostly of
        // similar size, use the same memory.
        bytes_ = Buffer();
        bytes_.reserve(wanted + wanted / 8);
        if (bytes_.capacity() >= kLeastHugeImage) {
            AskForHugePages(bytes_.data(), bytes_.capacity());
        }
    }
    bytes_.resize(wanted);
    missing_ = (size + kBlockSize - 1) / kBlockSize;
    present_.assign(static_cast<size_t>(missing_), 0);
}

ByteImage::Storage ByteImage::TakeStorage() {
    Storage storage{std::move(bytes_), std::move(present_)};
    *this = ByteImage{};
    return storage;
}

int32_t ByteImage::seek(int32_t offset, Origin origin) {
    int64_t base = 0;
    switch (origin) {
    case Origin::Begin:
        base = 0;
        break;
    case Origin::Current:
        base = cursor_;
        break;
    case Origin::End:
        base = size();
        break;
    }
    const int64_t target = std::clamp<int64_t>(base + offset, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    cursor_ = static_cast<int32_t>(target);
    return cursor_;
}

int32_t ByteImage::Available(int32_t n) const {
    if (n <= 0 || cursor_ < 0 || cursor_ >= size()) {
        return 0;
    }
    return std::min(n, size() - cursor_);
}

bool ByteImage::Load(int64_t offset, int64_t length) {
    const int64_t last = (offset + length - 1) / kBlockSize;
    for (int64_t block = offset / kBlockSize; block <= last; ++block) {
        if (present_[static_cast<size_t>(block)] != 0) {
            continue;
        }
        int64_t end = block + 1;
        const auto blocks = static_cast<int64_t>(present_.size());
        const int64_t reach = std::min(std::max(last + 1, block + kLeastBlocksRead), blocks);
        while (end < reach && present_[static_cast<size_t>(end)] == 0) {
            ++end;
        }
        const int64_t from = block * kBlockSize;
        const int64_t to = std::min<int64_t>(end * kBlockSize, size());
        if (!source_->ReadAt(from, bytes_.data() + from, static_cast<size_t>(to - from))) {
            failed_ = true;
            return false;
        }
        std::fill(present_.begin() + block, present_.begin() + end, uint8_t{1});
        missing_ -= end - block;
        block = end - 1;
    }
    return true;
}

std::span<const uint8_t> ByteImage::Range(int64_t offset, int64_t length) {
    const int64_t from = std::clamp<int64_t>(offset, 0, size());
    const int64_t to = std::clamp<int64_t>(offset + std::max<int64_t>(length, 0), from, size());
    if (!Ensure(from, to - from)) {
        return {};
    }
    return std::span<const uint8_t>(bytes_).subspan(static_cast<size_t>(from),
                                                    static_cast<size_t>(to - from));
}

int32_t ByteImage::read(void* destination, int32_t n) {
    const int32_t count = Available(n);
    if (count > 0) {
        if (!Ensure(cursor_, count)) {
            return 0;
        }
        std::memcpy(destination, bytes_.data() + cursor_, static_cast<size_t>(count));
        cursor_ += count;
    }
    return count;
}

int32_t ByteImage::write(const void* source, int32_t n) {
    const int32_t count = Available(n);
    if (count > 0) {
        // The rest of a block must be there before part of it is changed.
        if (!Ensure(cursor_, count)) {
            return 0;
        }
        std::memcpy(bytes_.data() + cursor_, source, static_cast<size_t>(count));
        cursor_ += count;
    }
    return count;
}

} // namespace velmora
