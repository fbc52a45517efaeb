// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/FrameHeader.h"

namespace velmora {

// The CRC-16 that a protected frame (protection bit 0) carries right after its
// header. It covers the last 16 header bits, where the flags sit, and the start
// of the frame's audio data: the side information in Layer III, the bit
// allocation in Layer I, and the bit allocation and scale-factor selection in
// Layer II. Polynomial 0x8005, initial value 0xFFFF, most significant bit first.
namespace FrameCrc {

// Bytes of the CRC field that follows the header.
inline constexpr int32_t kFieldOffset = 4;
inline constexpr int32_t kFieldSize = 2;

// Number of bits the CRC of the protected frame at the start of frame covers,
// the 16 header bits included. frame holds the header and whatever follows it
// that may be read: in Layer II the bit allocation is read from it. 0 when it
// cannot be told: a header that is not valid, or Layer II data cut short.
int32_t CoveredBits(std::span<const uint8_t> frame);

// The CRC over coveredBits bits: header bytes 2 and 3, then the data after the
// CRC field. frame must hold them all.
uint16_t Compute(std::span<const uint8_t> frame, int32_t coveredBits);

// The CRC field of the frame, as stored (big-endian).
uint16_t Stored(std::span<const uint8_t> frame);

// The value the CRC field of the protected frame at the start of frame must
// take after its header changed from oldHeader to the header it holds now:
// the stored CRC XORed with the CRC of the changed bits, so a CRC that matched
// keeps matching and one that did not stays exactly as wrong. frame runs to
// the end of the audio region or of the image, whichever comes first. None
// when the CRC is to be left alone: the frame is not protected, nothing
// changed, the headers differ outside the four flag fields, the covered bits
// cannot be told, or the covered region with the CRC field does not lie
// inside frame.
std::optional<uint16_t> FollowHeaderChange(std::span<const uint8_t> frame,
                                           const FrameHeader::Bytes& oldHeader);

} // namespace FrameCrc

} // namespace velmora
