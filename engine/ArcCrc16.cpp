#include "engine/ArcCrc16.h"

#include <array>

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

} // namespace

uint16_t UpdateByte(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>((crc >> 8) ^ kTables[0][(crc ^ byte) & 0xFF]);
}

uint16_t Update(uint16_t crc, std::span<const uint8_t> bytes) {
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        crc = static_cast<uint16_t>(kTables[7][(crc ^ p[0]) & 0xFF] ^
                                    kTables[6][((crc >> 8) ^ p[1]) & 0xFF] ^ kTables[5][p[2]] ^
                                    kTables[4][p[3]] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^
                                    kTables[1][p[6]] ^ kTables[0][p[7]]);
    }
    for (; n > 0; --n, ++p) {
        crc = UpdateByte(crc, *p);
    }
    return crc;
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
