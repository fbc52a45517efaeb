// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/Layer2Allocation.h"

#include <array>

namespace velmora {

namespace Layer2Allocation {

namespace {

// MPEG-1, high bitrates per channel at 48 kHz, middle ones at every rate: 27 subbands.
constexpr std::array<uint8_t, 27> kTableA{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3,
                                          3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2};
// MPEG-1, high bitrates per channel at 44.1 and 32 kHz: 30 subbands.
constexpr std::array<uint8_t, 30> kTableB{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3,
                                          3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2};
// MPEG-1, low bitrates per channel at 48 and 44.1 kHz: 8 subbands.
constexpr std::array<uint8_t, 8> kTableC{4, 4, 3, 3, 3, 3, 3, 3};
// MPEG-1, low bitrates per channel at 32 kHz: 12 subbands.
constexpr std::array<uint8_t, 12> kTableD{4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
// MPEG-2 and MPEG-2.5 low sampling rates: 30 subbands.
constexpr std::array<uint8_t, 30> kTableLsf{4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2,
                                            2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

} // namespace

Table TableFor(const FrameHeader::Bytes& h) {
    const int rate = FrameHeader::SampleRate(h);
    if (rate == 0) {
        return {};
    }
    if (FrameHeader::Version(h) != MpegVersion::Mpeg1) {
        return {kTableLsf};
    }
    const int kbps = FrameHeader::BitrateKbps(h);
    if (kbps == 0) {
        return {};
    }
    const int perChannel =
        FrameHeader::ChannelMode(h) == FrameHeader::kChannelModeMono ? kbps : kbps / 2;
    if ((rate == 48000 && perChannel >= 56) || (perChannel >= 56 && perChannel <= 80)) {
        return {kTableA};
    }
    if (rate != 48000 && perChannel >= 96) {
        return {kTableB};
    }
    if (rate != 32000 && perChannel <= 48) {
        return {kTableC};
    }
    return {kTableD};
}

} // namespace Layer2Allocation

} // namespace velmora
