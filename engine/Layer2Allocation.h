// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

#include "engine/FrameHeader.h"

namespace velmora {

// Layer II bit allocation: which table a frame uses and how many bits each
// subband's allocation field takes in it.
namespace Layer2Allocation {

// The allocation fields of one table: field width in bits per subband, one
// entry per subband up to the table's subband limit.
struct Table {
    std::span<const uint8_t> bitsPerSubband;
    int Limit() const { return static_cast<int>(bitsPerSubband.size()); }
};

// The table of the frame with header h: in MPEG-1 chosen by sampling rate and
// bitrate per channel, in MPEG-2 and MPEG-2.5 always the low-sampling-rate
// table. Empty (limit 0) when the header does not determine one: free format
// or a forbidden bitrate in MPEG-1, or the reserved sampling rate.
Table TableFor(const FrameHeader::Bytes& h);

} // namespace Layer2Allocation

} // namespace velmora
