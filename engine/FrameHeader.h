// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

// The MPEG audio frame header: 4 bytes in file order, bit 7 the most
// significant bit of a byte. This is the one place that names where each field
// sits; the engine and its readers go through these fields and helpers.

enum class MpegVersion { Mpeg1, Mpeg2, Mpeg25 };

namespace FrameHeader {

using Bytes = std::array<uint8_t, 4>;

// A field of the header: its byte, the mask of its bits in that byte, and the
// shift that brings its lowest bit to bit 0.
struct Field {
    int byte;
    uint8_t mask;
    int shift;
};

// byte 0, bits 7-0: frame sync, all ones (0xFF).
inline constexpr Field kSyncHigh{0, 0xFF, 0};
// byte 1, bits 7-4: frame sync, 0xF; 0xE (version high bit clear) marks MPEG-2.5.
inline constexpr Field kSyncLow{1, 0xF0, 4};
// byte 1, bit 3: version low bit, 1 MPEG-1, 0 MPEG-2; not looked at for MPEG-2.5.
inline constexpr Field kVersionLow{1, 0x08, 3};
// byte 1, bits 2-1: layer, 3 Layer I, 2 Layer II, 1 Layer III, 0 reserved.
inline constexpr Field kLayer{1, 0x06, 1};
// byte 1, bit 0: protection, 0 when a CRC-16 follows the header.
inline constexpr Field kProtection{1, 0x01, 0};
// byte 2, bits 7-4: bitrate index, 0 free format, 15 forbidden.
inline constexpr Field kBitrateIndex{2, 0xF0, 4};
// byte 2, bits 3-2: sampling-rate index, 3 reserved.
inline constexpr Field kRateIndex{2, 0x0C, 2};
// byte 2, bit 1: padding, 1 adds one slot to the frame.
inline constexpr Field kPadding{2, 0x02, 1};
// byte 2, bit 0: private.
inline constexpr Field kPrivate{2, 0x01, 0};
// byte 3, bits 7-6: channel mode.
inline constexpr Field kChannelMode{3, 0xC0, 6};
// byte 3, bits 5-4: mode extension.
inline constexpr Field kModeExtension{3, 0x30, 4};
// byte 3, bit 3: copyright.
inline constexpr Field kCopyright{3, 0x08, 3};
// byte 3, bit 2: original (1 original, 0 copy).
inline constexpr Field kOriginal{3, 0x04, 2};
// byte 3, bits 1-0: emphasis, 0 none, 1 50/15 microseconds, 2 reserved, 3 CCITT J.17.
inline constexpr Field kEmphasis{3, 0x03, 0};

inline constexpr int kSyncLowMpeg = 0xF;
inline constexpr int kSyncLowMpeg25 = 0xE;
inline constexpr int kChannelModeMono = 3;

constexpr int Get(const Bytes& h, Field f) {
    return (h[f.byte] & f.mask) >> f.shift;
}

// Replaces the field's bits with value; the other bits of h stay.
constexpr void Put(Bytes& h, Field f, int value) {
    h[f.byte] = static_cast<uint8_t>((h[f.byte] & ~f.mask) | ((value << f.shift) & f.mask));
}

// Copies the field's bits from source into h; the other bits of h stay.
constexpr void Copy(Bytes& h, const Bytes& source, Field f) {
    Put(h, f, Get(source, f));
}

struct Tables {
    // Bitrates in kbit/s of MPEG-1 and MPEG-2, by version bit (0 MPEG-2,
    // 1 MPEG-1), layer bits (0 reserved, 1 Layer III, 2 Layer II, 3 Layer I)
    // and bitrate index. 0 marks free format, the forbidden index and the
    // reserved layer.
    static constexpr std::array<std::array<std::array<int16_t, 16>, 4>, 2> kBitrates{{
        {{
            // MPEG-2: reserved layer, Layer III, Layer II, Layer I
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
            {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
            {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        }},
        {{
            // MPEG-1: reserved layer, Layer III, Layer II, Layer I
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
            {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
            {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        }},
    }};

    // Bitrates in kbit/s of MPEG-2.5, every layer, by bitrate index.
    static constexpr std::array<int16_t, 16> kMpeg25Bitrates{0,  8,  16, 24,  32,  40,  48,  56,
                                                             64, 80, 96, 112, 128, 144, 160, 0};

    // Sampling rates in Hz of MPEG-1 and MPEG-2, by version bit (0 MPEG-2,
    // 1 MPEG-1) and sampling-rate index; 0 marks the reserved index.
    static constexpr std::array<std::array<int32_t, 4>, 2> kRates{{
        {22050, 24000, 16000, 0},
        {44100, 48000, 32000, 0},
    }};

    // Sampling rates in Hz of MPEG-2.5 by sampling-rate index.
    static constexpr std::array<int32_t, 4> kMpeg25Rates{11025, 12000, 8000, 0};
};

// Byte 0 is 0xFF and the high four bits of byte 1 are 0xF or 0xE.
constexpr bool HasSync(const Bytes& h) {
    const int low = Get(h, kSyncLow);
    return Get(h, kSyncHigh) == 0xFF && (low == kSyncLowMpeg || low == kSyncLowMpeg25);
}

// The version bits 01 (high four bits of byte 1 0xE, bit 3 set), which name
// no MPEG version.
constexpr bool ReservedVersion(const Bytes& h) {
    return Get(h, kSyncLow) == kSyncLowMpeg25 && Get(h, kVersionLow) == 1;
}

// MPEG-2.5 when the high four bits of byte 1 are 0xE; otherwise the version
// bit tells MPEG-1 from MPEG-2.
constexpr MpegVersion Version(const Bytes& h) {
    if (Get(h, kSyncLow) == kSyncLowMpeg25) {
        return MpegVersion::Mpeg25;
    }
    return Get(h, kVersionLow) == 1 ? MpegVersion::Mpeg1 : MpegVersion::Mpeg2;
}

// 1, 2 or 3; 0 for the reserved layer.
constexpr int Layer(const Bytes& h) {
    const int bits = Get(h, kLayer);
    return bits == 0 ? 0 : 4 - bits;
}

// Bitrate in kbit/s; 0 for free format, the forbidden index and, outside
// MPEG-2.5, the reserved layer. MPEG-2.5 has one row for every layer.
constexpr int BitrateKbps(const Bytes& h) {
    const int index = Get(h, kBitrateIndex);
    if (Version(h) == MpegVersion::Mpeg25) {
        return Tables::kMpeg25Bitrates[index];
    }
    return Tables::kBitrates[Get(h, kVersionLow)][Get(h, kLayer)][index];
}

// Sampling rate in Hz; 0 for the reserved index.
constexpr int SampleRate(const Bytes& h) {
    const int index = Get(h, kRateIndex);
    if (Version(h) == MpegVersion::Mpeg25) {
        return Tables::kMpeg25Rates[index];
    }
    return Tables::kRates[Get(h, kVersionLow)][index];
}

constexpr bool Padding(const Bytes& h) {
    return Get(h, kPadding) == 1;
}
// True when a CRC-16 follows the header (the protection bit is 0).
constexpr bool Protected(const Bytes& h) {
    return Get(h, kProtection) == 0;
}
constexpr int ChannelMode(const Bytes& h) {
    return Get(h, kChannelMode);
}
constexpr int Private(const Bytes& h) {
    return Get(h, kPrivate);
}
constexpr int Original(const Bytes& h) {
    return Get(h, kOriginal);
}
constexpr int Copyright(const Bytes& h) {
    return Get(h, kCopyright);
}
constexpr int Emphasis(const Bytes& h) {
    return Get(h, kEmphasis);
}

// Samples per channel that a frame carries: 384 in Layer I, 1152 in Layer II
// and in MPEG-1 Layer III, 576 in MPEG-2 and MPEG-2.5 Layer III; 0 for the
// reserved layer.
constexpr int SamplesPerFrame(const Bytes& h) {
    switch (Layer(h)) {
    case 1:
        return 384;
    case 2:
        return 1152;
    case 3:
        return Version(h) == MpegVersion::Mpeg1 ? 1152 : 576;
    default:
        return 0;
    }
}

// Bytes of Layer III side information, which follows the header (and its CRC
// field in a protected frame).
constexpr int32_t SideInfoSize(const Bytes& h) {
    const bool mono = ChannelMode(h) == kChannelModeMono;
    if (Version(h) == MpegVersion::Mpeg1) {
        return mono ? 17 : 32;
    }
    return mono ? 9 : 17;
}

// Every bit that a frame's length depends on: version, layer, bitrate,
// sampling rate and padding (bytes 1 and 2, less the private bit).
// Neighbouring frames mostly share them, so walks work a length out again
// only when they change.
constexpr uint16_t LengthFields(const Bytes& h) {
    return static_cast<uint16_t>((h[1] << 8) | (h[2] & 0xFE));
}

// Frame length in bytes, header included; 0 when the sampling rate or the
// bitrate is not valid. Integer arithmetic, truncated: the product first,
// then the division, then the padding slot (for Layer I before the
// multiplication by 4, a Layer I slot being 4 bytes).
constexpr int32_t FrameLength(const Bytes& h) {
    const int32_t r = SampleRate(h);
    const int32_t k = BitrateKbps(h);
    if (r == 0 || k == 0) {
        return 0;
    }
    const int32_t p = Padding(h) ? 1 : 0;
    const MpegVersion version = Version(h);
    if (version == MpegVersion::Mpeg25) {
        return k * 72000 / r + p;
    }
    switch (Layer(h)) {
    case 1:
        return (k * 12000 / r + p) * 4;
    case 3:
        if (version == MpegVersion::Mpeg2) {
            return k * 72000 / r + p;
        }
        return k * 144000 / r + p;
    default:
        return k * 144000 / r + p;
    }
}

} // namespace FrameHeader

} // namespace velmora
