// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace velmora {

// ID3v2 tags as the stream readers step over them: a tag is taken only where
// its 10-byte header is well formed (version 2 to 4, a syncsafe size), so
// that bytes which merely start with "ID3" are not mistaken for one.
namespace Id3v2Tag {

inline constexpr int64_t kHeaderBytes = 10;
inline constexpr int64_t kFooterBytes = 10;
inline constexpr uint8_t kFooterFlag = 0x10;

// "ID3" or "3DI" (a footer), a version from 2 to 4, and a syncsafe size.
inline bool WellFormed(std::span<const uint8_t> head, const char* id) {
    return head.size() >= kHeaderBytes && std::memcmp(head.data(), id, 3) == 0 && head[3] >= 2 &&
           head[3] <= 4 && head[4] != 0xFF && (head[6] | head[7] | head[8] | head[9]) < 0x80;
}

// Bytes of the whole tag whose header is head, its footer included; 0 when
// head is no tag header.
inline int64_t Length(std::span<const uint8_t> head) {
    if (!WellFormed(head, "ID3")) {
        return 0;
    }
    const int64_t size =
        (int64_t{head[6]} << 21) | (int64_t{head[7]} << 14) | (int64_t{head[8]} << 7) | head[9];
    return kHeaderBytes + size + ((head[5] & kFooterFlag) != 0 ? kFooterBytes : 0);
}

// head is the footer that closes a tag ("3DI").
inline bool IsFooter(std::span<const uint8_t> head) {
    return WellFormed(head, "3DI");
}

} // namespace Id3v2Tag

} // namespace velmora
