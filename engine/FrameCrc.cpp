// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FrameCrc.h"

#include <array>

#include "engine/Layer2Allocation.h"

namespace velmora {

namespace FrameCrc {

namespace {

constexpr uint16_t kPolynomial = 0x8005;
constexpr uint16_t kInitial = 0xFFFF;
constexpr int kModeJointStereo = 1;
constexpr int kSubbands = 32;
// The flags: private in byte 2, copyright, original and emphasis in byte 3.
constexpr uint8_t kFlagMask2 = 0x01;
constexpr uint8_t kFlagMask3 = 0x0F;
constexpr int32_t kDataStart = kFieldOffset + kFieldSize;

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 0x8000) != 0 ? static_cast<uint16_t>((c << 1) ^ kPolynomial)
                                  : static_cast<uint16_t>(c << 1);
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

uint16_t AddByte(uint16_t crc, uint8_t byte) {
    return static_cast<uint16_t>((crc << 8) ^ kTable[(crc >> 8) ^ byte]);
}

// Feeds the high `count` bits of byte (count below 8).
uint16_t AddBits(uint16_t crc, uint8_t byte, int count) {
    for (int i = 0; i < count; ++i) {
        const bool feedback = (((crc >> 15) ^ (byte >> (7 - i))) & 1) != 0;
        crc = static_cast<uint16_t>(crc << 1);
        if (feedback) {
            crc ^= kPolynomial;
        }
    }
    return crc;
}

// x^k modulo the polynomial, for every k a change of the flags can reach.
constexpr int kPowers = 512;
constexpr std::array<uint16_t, kPowers> MakePowers() {
    std::array<uint16_t, kPowers> powers{};
    uint32_t r = 1;
    for (int k = 0; k < kPowers; ++k) {
        powers[k] = static_cast<uint16_t>(r);
        r <<= 1;
        if ((r & 0x10000) != 0) {
            r ^= 0x10000 | kPolynomial;
        }
    }
    return powers;
}

constexpr std::array<uint16_t, kPowers> kPowersOfX = MakePowers();

// Reads fields of the bits that follow the CRC field, most significant bit
// first; fields are at most 4 bits wide.
class BitReader {
  public:
    explicit BitReader(std::span<const uint8_t> frame) : frame_(frame) {}

    // False once a field would run past the end of the frame.
    bool Read(int width, int& value) {
        const size_t first = static_cast<size_t>(kDataStart) + (position_ >> 3);
        const size_t last = static_cast<size_t>(kDataStart) + ((position_ + width - 1) >> 3);
        if (last >= frame_.size()) {
            return false;
        }
        const unsigned window = (unsigned{frame_[first]} << 8) | frame_[last];
        const int shift = 16 - (position_ & 7) - width;
        value = static_cast<int>((window >> shift) & ((1u << width) - 1));
        position_ += width;
        return true;
    }

  private:
    std::span<const uint8_t> frame_;
    int32_t position_ = 0;
};

int JointStereoBound(int modeExtension) {
    return 4 * (modeExtension + 1);
}

int32_t Layer1Bits(const FrameHeader::Bytes& h) {
    const int mode = FrameHeader::ChannelMode(h);
    if (mode == FrameHeader::kChannelModeMono) {
        return 4 * kSubbands;
    }
    const int bound = mode == kModeJointStereo
                          ? JointStereoBound(FrameHeader::Get(h, FrameHeader::kModeExtension))
                          : kSubbands;
    return 4 * (2 * bound + (kSubbands - bound));
}

int32_t Layer2Bits(const FrameHeader::Bytes& h, std::span<const uint8_t> frame) {
    const Layer2Allocation::Table table = Layer2Allocation::TableFor(h);
    const int limit = table.Limit();
    if (limit == 0) {
        return 0;
    }
    const int mode = FrameHeader::ChannelMode(h);
    const int channels = mode == FrameHeader::kChannelModeMono ? 1 : 2;
    int bound = limit;
    if (mode == kModeJointStereo) {
        const int joint = JointStereoBound(FrameHeader::Get(h, FrameHeader::kModeExtension));
        bound = joint < limit ? joint : limit;
    }
    BitReader reader(frame);
    int32_t bits = 0;
    int nonzero = 0;
    for (int sb = 0; sb < limit; ++sb) {
        const int width = table.bitsPerSubband[sb];
        // Above the bound both channels share one allocation, but each keeps its
        // own scale-factor selection.
        const int fields = sb < bound ? channels : 1;
        const int users = sb < bound ? 1 : channels;
        for (int ch = 0; ch < fields; ++ch) {
            int allocation = 0;
            if (!reader.Read(width, allocation)) {
                return 0;
            }
            bits += width;
            if (allocation != 0) {
                nonzero += users;
            }
        }
    }
    return bits + 2 * nonzero;
}

int32_t Layer3Bits(const FrameHeader::Bytes& h) {
    return 8 * FrameHeader::SideInfoSize(h);
}

FrameHeader::Bytes HeaderOf(std::span<const uint8_t> frame) {
    return {frame[0], frame[1], frame[2], frame[3]};
}

size_t BytesNeeded(int32_t coveredBits) {
    return static_cast<size_t>(kDataStart) + static_cast<size_t>((coveredBits - 16 + 7) / 8);
}

// Whether changing some of the flag bits moves the CRC by exactly change.
bool IsFlagChange(uint16_t change, int32_t coveredBits) {
    static_assert(kFlagBits == ((unsigned{kFlagMask2} << 8) | kFlagMask3));
    // Every subset of the flag bits, the empty one included.
    for (unsigned subset = kFlagBits;; subset = (subset - 1) & kFlagBits) {
        if (ChangeOfHeaderBits(subset, coveredBits) == change) {
            return true;
        }
        if (subset == 0) {
            return false;
        }
    }
}

} // namespace

int32_t CoveredBits(std::span<const uint8_t> frame) {
    if (frame.size() < 4) {
        return 0;
    }
    const FrameHeader::Bytes h = HeaderOf(frame);
    const bool forbiddenBitrate = FrameHeader::Get(h, FrameHeader::kBitrateIndex) == 15;
    if (!FrameHeader::HasSync(h) || FrameHeader::SampleRate(h) == 0 || forbiddenBitrate) {
        return 0;
    }
    int32_t dataBits = 0;
    switch (FrameHeader::Layer(h)) {
    case 1:
        dataBits = Layer1Bits(h);
        break;
    case 2:
        dataBits = Layer2Bits(h, frame);
        break;
    case 3:
        dataBits = Layer3Bits(h);
        break;
    default:
        return 0;
    }
    return dataBits == 0 ? 0 : 16 + dataBits;
}

uint16_t Compute(std::span<const uint8_t> frame, int32_t coveredBits) {
    uint16_t crc = AddByte(AddByte(kInitial, frame[2]), frame[3]);
    const int32_t dataBits = coveredBits - 16;
    const int32_t wholeBytes = dataBits / 8;
    for (int32_t i = 0; i < wholeBytes; ++i) {
        crc = AddByte(crc, frame[kDataStart + i]);
    }
    if (dataBits % 8 != 0) {
        crc = AddBits(crc, frame[kDataStart + wholeBytes], dataBits % 8);
    }
    return crc;
}

uint16_t ChangeOfHeaderBits(unsigned changedBits, int32_t coveredBits) {
    // CoveredBits never gives more than the table reaches.
    if (coveredBits <= 0 || coveredBits + 16 > kPowers) {
        return 0;
    }
    // The CRC is linear: a changed bit i of the 16 header bits sits at
    // x^(covered - 16 + i) in the message, which leaves x^(covered + i)
    // modulo the polynomial.
    uint16_t change = 0;
    for (int i = 0; i < 16; ++i) {
        if ((changedBits & (1u << i)) != 0) {
            change ^= kPowersOfX[coveredBits + i];
        }
    }
    return change;
}

uint16_t Stored(std::span<const uint8_t> frame) {
    return static_cast<uint16_t>((frame[kFieldOffset] << 8) | frame[kFieldOffset + 1]);
}

std::optional<uint16_t> FollowHeaderChange(std::span<const uint8_t> frame,
                                           const FrameHeader::Bytes& oldHeader) {
    if (frame.size() < static_cast<size_t>(kDataStart)) {
        return std::nullopt;
    }
    const FrameHeader::Bytes h = HeaderOf(frame);
    const uint8_t change2 = oldHeader[2] ^ h[2];
    const uint8_t change3 = oldHeader[3] ^ h[3];
    const bool onlyFlags = oldHeader[0] == h[0] && oldHeader[1] == h[1] &&
                           (change2 & ~kFlagMask2) == 0 && (change3 & ~kFlagMask3) == 0;
    if (!FrameHeader::Protected(h) || !onlyFlags) {
        return std::nullopt;
    }
    const int32_t covered = CoveredBits(frame);
    if (covered == 0 || covered + 16 > kPowers || BytesNeeded(covered) > frame.size()) {
        return std::nullopt;
    }
    const uint16_t valid = Compute(frame, covered);
    const uint16_t stored = Stored(frame);
    // A CRC that is right but for flag bits was valid before a rewrite that
    // stopped between a header and its CRC: it ends valid.
    if (IsFlagChange(stored ^ valid, covered)) {
        return valid == stored ? std::nullopt : std::optional<uint16_t>(valid);
    }
    const unsigned changed = (unsigned{change2} << 8) | change3;
    if (changed == 0) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(stored ^ ChangeOfHeaderBits(changed, covered));
}

std::optional<uint16_t> FlagLag(std::span<const uint8_t> frame) {
    const int32_t covered = frame.size() < static_cast<size_t>(kDataStart) ? 0 : CoveredBits(frame);
    if (covered == 0 || covered + 16 > kPowers || BytesNeeded(covered) > frame.size()) {
        return std::nullopt;
    }
    const uint16_t lag = Compute(frame, covered) ^ Stored(frame);
    return lag == 0 || IsFlagChange(lag, covered) ? std::optional<uint16_t>(lag) : std::nullopt;
}

} // namespace FrameCrc

} // namespace velmora
