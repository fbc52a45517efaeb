// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace velmora {

// Leaves new bytes uninitialised: a loaded file is read over them at once, and
// zeroing megabytes first would cost about as much as reading them.
template <class T> struct OverwriteAllocator : std::allocator<T> {
    // The standard library asks an allocator for this exact name.
    // NOLINTNEXTLINE(readability-identifier-naming)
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
//
// The bytes may come from a source on demand, in blocks, the first time they
// are read or written: showing a large file then reads a few kilobytes. When
// the source fails, the bytes asked for are not delivered and Failed() tells.
class ByteImage {
  public:
    enum class Origin { Begin, Current, End };

    using Buffer = std::vector<uint8_t, OverwriteAllocator<uint8_t>>;

    // Where the bytes come from: exactly size bytes at offset, or false.
    class Source {
      public:
        virtual ~Source() = default;
        virtual bool ReadAt(int64_t offset, uint8_t* data, size_t size) = 0;
    };

    // The memory of an image, handed from one image to the next so that a
    // batch does not fault in fresh pages for every file.
    struct Storage {
        Buffer bytes;
        std::vector<uint8_t> present;
    };

    ByteImage() = default;
    // Every byte given, none to read.
    explicit ByteImage(Buffer bytes);
    // size bytes read from source as they are needed; source outlives the
    // image. The caller keeps size within int32_t (files of 2 GiB or more are
    // refused before they get here).
    ByteImage(Storage storage, int32_t size, Source& source);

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

    // The bytes from offset, at most length of them, cut at the image's ends;
    // empty when the source fails.
    std::span<const uint8_t> Range(int64_t offset, int64_t length);
    // Every byte.
    std::span<const uint8_t> bytes() { return Range(0, size()); }
    // The whole buffer by absolute offset, for readers that were given their
    // range through Range() first; bytes outside such ranges may not be loaded.
    std::span<const uint8_t> Loaded() const { return bytes_; }

    bool Failed() const { return failed_; }
    Storage TakeStorage();

  private:
    // Bytes available at the cursor, up to n; 0 when the cursor is outside.
    int32_t Available(int32_t n) const;
    // Loads the blocks under [offset, offset + length), which lies inside.
    // Inline for the common case of a walk: a header's bytes, there already.
    bool Ensure(int64_t offset, int64_t length) {
        return source_ == nullptr || length <= 0 || missing_ == 0 ||
               (length <= kBlockSize && Present(offset) && Present(offset + length - 1)) ||
               Load(offset, length);
    }
    bool Present(int64_t offset) const {
        return present_[static_cast<size_t>(offset / kBlockSize)] != 0;
    }
    bool Load(int64_t offset, int64_t length);

    // Small enough that the first and last bytes of a file cost a few
    // kilobytes, while runs of missing blocks go out as one read.
    static constexpr int64_t kBlockSize = 4096;

    Buffer bytes_;
    int32_t cursor_ = 0;
    Source* source_ = nullptr;
    // One entry per block, nonzero when the block holds the file's bytes.
    std::vector<uint8_t> present_;
    // Blocks not yet read: once none is left, the walk over every frame
    // need not look at present_ for each header.
    int64_t missing_ = 0;
    bool failed_ = false;
};

} // namespace velmora
