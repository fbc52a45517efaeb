// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

namespace velmora {

// CRC-16/ARC: polynomial 0x8005 taken least significant bit first (0xA001),
// initial value 0, no final XOR. The encoder information tag checks its own
// bytes and the music with it.
namespace ArcCrc16 {

// The register after the bytes. Long runs take carry-less multiplication
// where the processor has it, which is checked when the program runs.
uint16_t Update(uint16_t crc, std::span<const uint8_t> bytes);

// The same by tables alone: the path of processors without carry-less
// multiplication.
uint16_t UpdatePortable(uint16_t crc, std::span<const uint8_t> bytes);

// The register after one more byte.
uint16_t UpdateByte(uint16_t crc, uint8_t byte);

// The factor that moves a register over n zero bytes: multiplied into a
// register with Multiply, it gives what n zero bytes would have left.
// Logarithmic in n.
uint16_t ZeroBytesFactor(int64_t n);

// Product of two registers modulo the polynomial.
uint16_t Multiply(uint16_t a, uint16_t b);

} // namespace ArcCrc16

} // namespace velmora
