// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ArcCrc16.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velmora {

namespace ArcCrc16 {

namespace {

constexpr uint16_t kPolynomial = 0xA001;
// In a register bit 15 stands for x^0 and bit 0 for x^15.
constexpr uint16_t kOne = 0x8000;
constexpr uint16_t kX = 0x4000;

using Table = std::array<uint16_t, 256>;

// Slicing by 8: kTables[k][b] is the register after byte b followed by k zero bytes.
constexpr std::array<Table, 8> MakeTables() {
    std::array<Table, 8> tables{};
    for (int i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1) != 0 ? static_cast<uint16_t>((c >> 1) ^ kPolynomial)
                             : static_cast<uint16_t>(c >> 1);
        }
        tables[0][i] = c;
    }
    for (int k = 1; k < 8; ++k) {
        for (int i = 0; i < 256; ++i) {
            const uint16_t previous = tables[k - 1][i];
            tables[k][i] = static_cast<uint16_t>((previous >> 8) ^ tables[0][previous & 0xFF]);
        }
    }
    return tables;
}

constexpr std::array<Table, 8> kTables = MakeTables();

constexpr uint16_t MultiplyMod(uint16_t a, uint16_t b) {
    uint16_t product = 0;
    for (uint16_t m = kOne; m != 0; m >>= 1) {
        if ((a & m) != 0) {
            product ^= b;
        }
        b = (b & 1) != 0 ? static_cast<uint16_t>((b >> 1) ^ kPolynomial)
                         : static_cast<uint16_t>(b >> 1);
    }
    return product;
}

// kSquares[k] = x^(2^k) modulo the polynomial.
constexpr int kSquareCount = 64;
constexpr std::array<uint16_t, kSquareCount> MakeSquares() {
    std::array<uint16_t, kSquareCount> squares{};
    squares[0] = kX;
    for (int k = 1; k < kSquareCount; ++k) {
        squares[k] = MultiplyMod(squares[k - 1], squares[k - 1]);
    }
    return squares;
}

constexpr std::array<uint16_t, kSquareCount> kSquares = MakeSquares();

uint16_t UpdateSliced(uint16_t crc, const uint8_t* p, size_t n) {
    for (; n >= 8; n -= 8, p += 8) {
        crc = static_cast<uint16_t>(kTables[7][(crc ^ p[0]) & 0xFF] ^
                                    kTables[6][((crc >> 8) ^ p[1]) & 0xFF] ^ kTables[5][p[2]] ^
                                    kTables[4][p[3]] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^
                                    kTables[1][p[6]] ^ kTables[0][p[7]]);
    }
    for (; n > 0; --n, ++p) {
        crc = static_cast<uint16_t>((crc >> 8) ^ kTables[0][(crc ^ *p) & 0xFF]);
    }
    return crc;
}

#if defined(__x86_64__)

// Long runs (the music of a whole file) are folded 64 bytes at a time with
// carry-less multiplication, about ten times as fast as the tables.
constexpr size_t kFoldMinimum = 64;

bool HasCarrylessMultiply() {
    static const bool kHas = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return kHas;
}

// x^(k-1) modulo the polynomial, bit-reversed into 64 bits. A carry-less
// product of two bit-reversed operands comes out one degree low, hence k-1.
constexpr uint64_t FoldConstant(int k) {
    uint32_t r = 1;
    for (int i = 0; i < k - 1; ++i) {
        r <<= 1;
        if ((r & 0x10000) != 0) {
            r ^= 0x18005;
        }
    }
    uint64_t reversed = 0;
    for (int e = 0; e < 16; ++e) {
        if ((r & (1u << e)) != 0) {
            reversed |= uint64_t{1} << (63 - e);
        }
    }
    return reversed;
}

// A 16-byte block loaded little-endian holds its first bit (the highest
// degree) in bit 0: the low half is H, the high half L, the block H x^64 + L.
// Moving it d bits further takes H x^(d+64) + L x^d modulo the polynomial.
__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i block, __m128i constants) {
    return _mm_xor_si128(_mm_clmulepi64_si128(block, constants, 0x00),
                         _mm_clmulepi64_si128(block, constants, 0x11));
}

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("pclmul,sse2"))) uint16_t UpdateFolding(uint16_t crc, const uint8_t* p,
                                                              size_t n) {
    const __m128i by512 = _mm_set_epi64x(static_cast<int64_t>(FoldConstant(512)),
                                         static_cast<int64_t>(FoldConstant(512 + 64)));
    const __m128i by128 = _mm_set_epi64x(static_cast<int64_t>(FoldConstant(128)),
                                         static_cast<int64_t>(FoldConstant(128 + 64)));
    // The register enters as the XOR of the first two bytes.
    __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(crc));
    __m128i x1 = Load(p + 16);
    __m128i x2 = Load(p + 32);
    __m128i x3 = Load(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; n -= 64, p += 64) {
        x0 = _mm_xor_si128(Fold(x0, by512), Load(p));
        x1 = _mm_xor_si128(Fold(x1, by512), Load(p + 16));
        x2 = _mm_xor_si128(Fold(x2, by512), Load(p + 32));
        x3 = _mm_xor_si128(Fold(x3, by512), Load(p + 48));
    }
    x1 = _mm_xor_si128(x1, Fold(x0, by128));
    x2 = _mm_xor_si128(x2, Fold(x1, by128));
    x3 = _mm_xor_si128(x3, Fold(x2, by128));
    for (; n >= 16; n -= 16, p += 16) {
        x3 = _mm_xor_si128(Fold(x3, by128), Load(p));
    }
    // What is left is congruent to the message so far: its CRC from 0, then the tail.
    std::array<uint8_t, 16> rest{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest.data()), x3);
    return UpdateSliced(UpdateSliced(0, rest.data(), rest.size()), p, n);
}

#endif

} // namespace

uint16_t UpdateByte(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>((crc >> 8) ^ kTables[0][(crc ^ byte) & 0xFF]);
}

uint16_t Update(uint16_t crc, std::span<const uint8_t> bytes) {
#if defined(__x86_64__)
    if (bytes.size() >= kFoldMinimum && HasCarrylessMultiply()) {
        return UpdateFolding(crc, bytes.data(), bytes.size());
    }
#endif
    return UpdatePortable(crc, bytes);
}

uint16_t UpdatePortable(uint16_t crc, std::span<const uint8_t> bytes) {
    return UpdateSliced(crc, bytes.data(), bytes.size());
}

uint16_t Multiply(uint16_t a, uint16_t b) {
    return MultiplyMod(a, b);
}

uint16_t ZeroBytesFactor(int64_t n) {
    uint16_t factor = kOne;
    // n zero bytes are 8n zero bits: x^(8n), from the squares x^(2^k) for k from 3 on.
    for (int k = 3; n > 0 && k < kSquareCount; n >>= 1, ++k) {
        if ((n & 1) != 0) {
            factor = MultiplyMod(kSquares[k], factor);
        }
    }
    return factor;
}

} // namespace ArcCrc16

} // namespace velmora
