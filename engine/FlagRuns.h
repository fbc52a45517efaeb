// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "engine/FrameHeader.h"

namespace velmora {

// The four flags of a frame header packed into one small number: private in
// bit 4, copyright in bit 3, original in bit 2 and emphasis in bits 1-0 (the
// last three as they sit in header byte 3).
namespace FlagBits {

constexpr int Pack(const FrameHeader::Bytes& h) {
    return (FrameHeader::Private(h) << 4) | (FrameHeader::Copyright(h) << 3) |
           (FrameHeader::Original(h) << 2) | FrameHeader::Emphasis(h);
}

constexpr void Unpack(FrameHeader::Bytes& h, int flags) {
    FrameHeader::Put(h, FrameHeader::kPrivate, (flags >> 4) & 1);
    FrameHeader::Put(h, FrameHeader::kCopyright, (flags >> 3) & 1);
    FrameHeader::Put(h, FrameHeader::kOriginal, (flags >> 2) & 1);
    FrameHeader::Put(h, FrameHeader::kEmphasis, flags & 3);
}

} // namespace FlagBits

// Consecutive frames that share their packed flags, in stream order: a whole
// stream usually takes one or two of them.
struct FlagRun {
    int64_t frames = 0;
    int flags = 0;
    bool operator==(const FlagRun&) const = default;
};

class FlagRunList {
  public:
    void Add(int flags) {
        if (runs_.empty() || runs_.back().flags != flags) {
            runs_.push_back({0, flags});
        }
        ++runs_.back().frames;
    }
    const std::vector<FlagRun>& Runs() const { return runs_; }

  private:
    std::vector<FlagRun> runs_;
};

// Flags asked of a rewrite: mask holds the packed bits of the fields asked
// for, values their new bits.
struct AskedFlags {
    int mask = 0;
    int values = 0;
    constexpr int ApplyTo(int flags) const { return (flags & ~mask) | (values & mask); }
};

} // namespace velmora
