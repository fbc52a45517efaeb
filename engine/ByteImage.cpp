// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ByteImage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

ByteImage::ByteImage(Buffer bytes) : bytes_(std::move(bytes)) {}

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

int32_t ByteImage::read(void* destination, int32_t n) {
    const int32_t count = Available(n);
    if (count > 0) {
        std::memcpy(destination, bytes_.data() + cursor_, static_cast<size_t>(count));
        cursor_ += count;
    }
    return count;
}

int32_t ByteImage::write(const void* source, int32_t n) {
    const int32_t count = Available(n);
    if (count > 0) {
        std::memcpy(bytes_.data() + cursor_, source, static_cast<size_t>(count));
        cursor_ += count;
    }
    return count;
}
