// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

// Leaves new bytes uninitialised: a loaded file is read over them at once, and
// zeroing megabytes first would cost about as much as reading them.
template <class T> struct OverwriteAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = OverwriteAllocator<U>; };
    template <class U, class... Args> void construct(U* place, Args&&... args) {
        if constexpr (sizeof...(Args) == 0) {
            ::new (static_cast<void*>(place)) U;
        } else {
            ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
        }
    }
};

// A file's bytes held in memory with a signed 32-bit cursor. Seeking is not
// clamped: the cursor may stand before the first byte or past the last, and
// reads and writes there do nothing. No read or write ever touches a byte
// outside the buffer, so the locating steps may seek wherever a hostile file's
// fields point.
class ByteImage {
  public:
    enum class Origin { Begin, Current, End };

    using Buffer = std::vector<uint8_t, OverwriteAllocator<uint8_t>>;

    ByteImage() = default;
    // The caller keeps bytes.size() within int32_t (files of 2 GiB or more are
    // refused before they get here).
    explicit ByteImage(Buffer bytes);

    int32_t size() const { return static_cast<int32_t>(bytes_.size()); }

    // Moves the cursor to origin + offset and returns it. A result beyond the
    // 32-bit range stops at its limit, which lies outside any image.
    int32_t seek(int32_t offset, Origin origin);

    // Copies min(n, size - cursor) bytes when 0 <= cursor < size and advances
    // the cursor by that many; returns the count delivered.
    int32_t read(void* destination, int32_t n);

    // Overwrites min(n, size - cursor) bytes when 0 <= cursor < size and
    // advances the cursor by that many; the image never grows.
    int32_t write(const void* source, int32_t n);

    std::span<const uint8_t> bytes() const { return bytes_; }

  private:
    // Bytes available at the cursor, up to n; 0 when the cursor is outside.
    int32_t Available(int32_t n) const;

    Buffer bytes_;
    int32_t cursor_ = 0;
};
