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

// How a CRC over coveredBits bits (as CoveredBits gives them) moves when the
// header bits in changedBits change: byte 2 in the high 8 bits, byte 3 in the
// low 8. The CRC is linear, so this does not depend on the frame's content.
uint16_t ChangeOfHeaderBits(unsigned changedBits, int32_t coveredBits);

// The flag bits in the form ChangeOfHeaderBits takes them.
inline constexpr unsigned kFlagBits = 0x010F;

// The value the CRC field of the protected frame at the start of frame must
// take after its header changed from oldHeader to the header it holds now
// (the same header when nothing changed). A CRC that is valid but for flag
// bits ends valid: it matched before the change, or a rewrite stopped between
// the header and its CRC (or between the header's two flag bytes), so that a
// rerun mends it. Any other wrong CRC moves with the changed bits and stays
// exactly as wrong. frame runs to the end of the audio region or of the image,
// whichever comes first. None when the CRC is to be left alone: it already
// holds its value, the frame is not protected, the headers differ outside
// the four flag fields, the covered bits cannot be told, or the covered
// region with the CRC field does not lie inside frame.
std::optional<uint16_t> FollowHeaderChange(std::span<const uint8_t> frame,
                                           const FrameHeader::Bytes& oldHeader);

// How far the CRC field of the protected frame at the start of frame stands
// from the value valid for the header it holds, when flag bits alone make the
// difference (a rewrite stopped between the header and its CRC): 0 for a
// valid CRC. None when the CRC is wrong otherwise or cannot be told.
std::optional<uint16_t> FlagLag(std::span<const uint8_t> frame);

} // namespace FrameCrc

} // namespace velmora
