// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/FrameHeader.h"

namespace velmora {

// The four flags of a frame header packed into one small number: private in
// bit 4, copyright in bit 3, original in bit 2 and emphasis in bits 1-0 (the
// last three as they sit in header byte 3).
namespace FlagBits {

// The packed bits of each field: private, copyright, original, emphasis.
inline constexpr std::array<int, 4> kFields{0x10, 0x08, 0x04, 0x03};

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

// Reads runs back one frame at a time, in stream order.
class FlagRunReader {
  public:
    explicit FlagRunReader(const std::vector<FlagRun>& runs) : runs_(runs) { SkipEmpty(); }
    bool Done() const { return run_ >= runs_.size(); }
    // The flags of the frame at hand; only before Done().
    int Flags() const { return runs_[run_].flags; }
    void Next() {
        if (++inRun_ >= runs_[run_].frames) {
            ++run_;
            inRun_ = 0;
            SkipEmpty();
        }
    }

  private:
    void SkipEmpty() {
        while (run_ < runs_.size() && runs_[run_].frames <= 0) {
            ++run_;
        }
    }

    const std::vector<FlagRun>& runs_;
    size_t run_ = 0;
    int64_t inRun_ = 0;
};

// Flags asked of a rewrite: mask holds the packed bits of the fields asked
// for, values their new bits.
struct AskedFlags {
    int mask = 0;
    int values = 0;
    constexpr int ApplyTo(int flags) const { return (flags & ~mask) | (values & mask); }
    // Whether every field of now holds either its value in old or the value
    // this rewrite of old gave it: what the rewrite left, whole or cut short,
    // a header torn between its two flag bytes included.
    constexpr bool LeftFrom(int now, int old) const {
        const int asked = ApplyTo(old);
        for (const int field : FlagBits::kFields) {
            if ((now & field) != (old & field) && (now & field) != (asked & field)) {
                return false;
            }
        }
        return true;
    }
};

} // namespace velmora
