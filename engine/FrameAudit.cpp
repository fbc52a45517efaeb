// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FrameAudit.h"

#include "engine/FlagRuns.h"
#include "engine/FrameCrc.h"
#include "engine/LameTag.h"

#include <algorithm>

namespace velmora {

namespace {

using Kind = StreamFault::Kind;

// Packed flags take values below this.
constexpr size_t kFlagValues = 32;

// True when at least two values occur: {5, 1} is mixed, {5, 0} is not. With no audio frames every
// count is zero, so an empty stream is not mixed.
template <size_t N> bool Mixed(const std::array<int64_t, N>& counts) {
    return std::count_if(counts.begin(), counts.end(), [](int64_t n) { return n > 0; }) > 1;
}

ChecksumState Compare(uint16_t computed, uint16_t stored) {
    return computed == stored ? ChecksumState::Valid : ChecksumState::Invalid;
}

// The CRC of the protected frame at the start of frame, which runs to the end
// of the audio: valid, invalid, or neither when its covered bits cannot be told.
ChecksumState CheckCrc(std::span<const uint8_t> frame) {
    const int32_t bits = FrameCrc::CoveredBits(frame);
    // CoveredBits includes 16 header bits that lie before the CRC field, so they are taken off,
    // and the +7 rounds a partial byte up. For 272 covered bits, (272 - 16 + 7) / 8 gives 32 bytes
    // after the field.
    const int64_t bytesNeeded = FrameCrc::kFieldOffset + FrameCrc::kFieldSize + (bits - 16 + 7) / 8;
    // Compute and Stored index the frame without bounds checks, so this test has to come before
    // them.
    if (bits <= 0 || bytesNeeded > static_cast<int64_t>(frame.size())) {
        return ChecksumState::Unknown;
    }
    return Compare(FrameCrc::Compute(frame, bits), FrameCrc::Stored(frame));
}

// Faults in stream order: the first kMostFaults kept, all counted.
struct FaultList {
    std::vector<StreamFault> kept;
    int64_t count = 0;

    void Add(const StreamFault& fault) {
        if (kept.size() < kMostFaults) {
            kept.push_back(fault);
        }
        ++count;
    }
    // Another list's faults, which all come after these.
    void Append(const FaultList& other) {
        for (const StreamFault& fault : other.kept) {
            Add(fault);
        }
        count += other.count - static_cast<int64_t>(other.kept.size());
    }
};

// The runs of audio frames that share their flags. Which runs are faults
// is known only at the end, once the flags of most frames are: so the first
// runs of every value are kept, and the others counted.
class FlagRunFaults {
  public:
    // Extends the open run while the flags stay the same, otherwise files it and opens a new one.
    // The flags index arrays of kFlagValues entries, so they must be packed flags, at most 31. Tag
    // frames are not passed in, so they do not split a run.
    void Add(const StreamFault& frame) {
        if (open_ && frame.flags == run_.flags) {
            run_.lastFrame = frame.frame;
            ++frames_[static_cast<size_t>(frame.flags)];
            return;
        }
        Close();
        run_ = frame;
        // The caller may have marked this same frame as a FrameCrc fault, so the copied kind has
        // to be overwritten.
        run_.kind = Kind::MixedFlags;
        run_.lastFrame = frame.frame;
        open_ = true;
        ++frames_[static_cast<size_t>(frame.flags)];
    }

    // The flags most frames carry; the first such value on a tie.
    int Common() const {
        return static_cast<int>(std::max_element(frames_.begin(), frames_.end()) - frames_.begin());
    }

    // The runs whose flags are not the common ones.
    FaultList Faults() {
        // The last run is still open when the walk ends and would be missing from the lists
        // without this.
        Close();
        const int common = Common();
        std::vector<StreamFault> runs;
        int64_t count = 0;
        for (size_t value = 0; value < kFlagValues; ++value) {
            if (static_cast<int>(value) != common) {
                // Each value keeps its own first kMostFaults runs, so the first kMostFaults of all
                // uncommon runs are sure to be among those gathered here. They arrive grouped by
                // value, hence the sort below.
                runs.insert(runs.end(), kept_[value].kept.begin(), kept_[value].kept.end());
                count += kept_[value].count;
            }
        }
        std::sort(runs.begin(), runs.end(),
                  [](const StreamFault& a, const StreamFault& b) { return a.frame < b.frame; });
        FaultList faults;
        for (const StreamFault& run : runs) {
            faults.Add(run);
        }
        // Add counted only the runs gathered. If one value had 25 runs and another 4, 24 were
        // gathered but the count must be 29.
        faults.count = count;
        return faults;
    }

  private:
    void Close() {
        if (open_) {
            kept_[static_cast<size_t>(run_.flags)].Add(run_);
            open_ = false;
        }
    }

    std::array<int64_t, kFlagValues> frames_{};
    std::array<FaultList, kFlagValues> kept_;
    StreamFault run_;
    bool open_ = false;
};

// The faults of both lists in stream order, the first kMostFaults of them.
void Merge(const FaultList& a, const FaultList& b, FrameAudit& audit) {
    // Both lists must already be in offset order. On equal offsets the faults of a come first, so
    // a frame's bad CRC precedes a flag run starting at that frame.
    std::merge(a.kept.begin(), a.kept.end(), b.kept.begin(), b.kept.end(),
               std::back_inserter(audit.faults),
               [](const StreamFault& x, const StreamFault& y) { return x.offset < y.offset; });
    if (audit.faults.size() > kMostFaults) {
        audit.faults.resize(kMostFaults);
    }
    // With counts of 3 and 29, of which 3 and 20 were kept, 23 are merged, 20 remain and 12 are
    // reported as more.
    audit.moreFaults = a.count + b.count - static_cast<int64_t>(audit.faults.size());
}

// The two CRCs of the LAME tag in the tag frame at frameOffset, if it has one.
struct LameCrcs {
    ChecksumState tag = ChecksumState::Absent;
    ChecksumState music = ChecksumState::Absent;
};

LameCrcs CheckLameTag(std::span<const uint8_t> image, int32_t frameOffset, int32_t audioEnd) {
    LameCrcs crcs;
    if (const auto layout = LameTag::Find(image, frameOffset, audioEnd)) {
        crcs.tag = Compare(LameTag::TagCrc(image, *layout),
                           LameTag::StoredField(image, layout->tagCrcOffset));
        // Without a known end of the music there is nothing to compute over, and Unknown keeps the
        // tag from being reported as a fault.
        crcs.music = layout->musicEnd == 0
                         ? ChecksumState::Unknown
                         : Compare(LameTag::MusicCrc(image, *layout),
                                   LameTag::StoredField(image, layout->musicCrcOffset));
    }
    return crcs;
}

void AddLameFaults(const LameCrcs& crcs, const StreamFault& at, FaultList& faults) {
    for (const auto& [state, kind] :
         {std::pair{crcs.tag, Kind::LameTagCrc}, std::pair{crcs.music, Kind::LameMusicCrc}}) {
        if (state == ChecksumState::Invalid) {
            StreamFault fault = at;
            fault.kind = kind;
            faults.Add(fault);
        }
    }
}

} // namespace

bool FrameAudit::MixedFlags() const {
    return Mixed(privateCounts) || Mixed(originalCounts) || Mixed(copyrightCounts) ||
           Mixed(emphasisCounts);
}

// Unknown and Absent checksums do not count as bad; only a failed comparison does.
bool FrameAudit::BadChecksums() const {
    return invalidCrcs > 0 || lameTagCrc == ChecksumState::Invalid ||
           lameMusicCrc == ChecksumState::Invalid || invalidLaterLameCrcs > 0;
}

// The gaps include any leading junk, which AuditFrames puts in front of those the walk found.
bool FrameAudit::BrokenStream() const {
    return !walk.gaps.empty() || walk.end != WalkEnd::AudioEnd;
}

// One walk gathers checksum faults and gaps in one list and flag runs in another, since the common
// flags are known only after the last frame. The walk's end, the first LAME tag and the leading
// junk are added afterwards, and the two lists are merged by offset.
FrameAudit AuditFrames(std::span<const uint8_t> image, int32_t firstFrameOffset,
                       int32_t audioLength, const StreamGap& leadingJunk) {
    FrameAudit audit;
    // The sum is made in 64 bits so it cannot overflow, then held within the image: offset 100 and
    // length 1000 in a 600-byte image end at 600.
    const int64_t audioEnd = std::clamp<int64_t>(int64_t{firstFrameOffset} + audioLength, 0,
                                                 static_cast<int64_t>(image.size()));
    FaultList found;
    FlagRunFaults runs;
    double seconds = 0;
    // Where the last frame walked starts, in bytes and in time.
    int64_t lastOffset = firstFrameOffset;
    double lastStart = 0;
    FrameWalk walk(image, firstFrameOffset, audioLength);
    while (walk.Next()) {
        const FrameHeader::Bytes& h = walk.Header();
        const int64_t offset = walk.Offset();
        StreamFault here;
        here.frame = walk.Index() + 1;
        here.lastFrame = here.frame;
        here.offset = offset;
        here.seconds = seconds;
        lastOffset = offset;
        lastStart = seconds;
        const std::vector<StreamGap>& gaps = walk.Result().gaps;
        // Only a gap that ends where this frame starts is new. A gap at 1000 of 50 bytes is
        // reported at the frame at 1050; without the test every later frame would report it again.
        if (!gaps.empty() && gaps.back().offset + gaps.back().length == offset) {
            StreamFault gap = here;
            gap.kind = Kind::Gap;
            gap.offset = gaps.back().offset;
            gap.length = gaps.back().length;
            found.Add(gap);
        }
        // The clamping yields an empty span for a frame at or past the audio end, which CheckCrc
        // reports as Unknown.
        const std::span<const uint8_t> frame =
            image.subspan(static_cast<size_t>(std::min(offset, audioEnd)),
                          static_cast<size_t>(std::max<int64_t>(audioEnd - offset, 0)));
        if (FrameHeader::Protected(h)) {
            ++audit.protectedFrames;
            const ChecksumState crc = CheckCrc(frame);
            audit.validCrcs += crc == ChecksumState::Valid ? 1 : 0;
            if (crc == ChecksumState::Invalid) {
                ++audit.invalidCrcs;
                here.kind = Kind::FrameCrc;
                found.Add(here);
            }
        }
        // Players skip a tag frame: its flags are not the audio's.
        if (walk.Index() == 0) {
            const int64_t frameEnd =
                walk.Length() > 0 ? std::min<int64_t>(offset + walk.Length(), audioEnd) : audioEnd;
            audit.tagFrame = FindTagFrame(image, firstFrameOffset, static_cast<int32_t>(frameEnd));
            if (audit.tagFrame != TagFrameKind::None) {
                audit.tagFrameHeader = h;
                // Skipping the rest also leaves seconds at zero, so the first audio frame starts
                // at time 0.
                continue;
            }
        } else if (walk.IsTagFrame()) {
            ++audit.laterTagFrames;
            const LameCrcs crcs =
                CheckLameTag(image, static_cast<int32_t>(offset), static_cast<int32_t>(audioEnd));
            audit.invalidLaterLameCrcs += (crcs.tag == ChecksumState::Invalid ? 1 : 0) +
                                          (crcs.music == ChecksumState::Invalid ? 1 : 0);
            AddLameFaults(crcs, here, found);
            continue;
        }
        ++audit.privateCounts[FrameHeader::Private(h)];
        ++audit.originalCounts[FrameHeader::Original(h)];
        ++audit.copyrightCounts[FrameHeader::Copyright(h)];
        ++audit.emphasisCounts[FrameHeader::Emphasis(h)];
        // Set only now, so a FrameCrc fault added above keeps flags at 0.
        here.flags = FlagBits::Pack(h);
        runs.Add(here);
        // The rate is a divisor, so a header without one adds no time. A frame of 1152 samples at
        // 44100 Hz adds about 0.026 seconds.
        if (const int rate = FrameHeader::SampleRate(h); rate > 0) {
            seconds += static_cast<double>(FrameHeader::SamplesPerFrame(h)) / rate;
        }
    }
    audit.walk = walk.Result();
    audit.frames = audit.walk.frames;
    audit.commonFlags = runs.Common();

    StreamFault end;
    end.frame = audit.frames;
    end.lastFrame = end.frame;
    end.offset = audit.walk.stopOffset;
    end.seconds = seconds;
    switch (audit.walk.end) {
    case WalkEnd::AudioEnd:
        break;
    case WalkEnd::CutShort:
        end.kind = Kind::CutShort;
        // The last frame walked, or a header after it that does not fit.
        if (end.offset == lastOffset) {
            end.seconds = lastStart;
        } else {
            end.frame = audit.frames + 1;
            end.lastFrame = end.frame;
        }
        end.length = std::max<int64_t>(audioEnd - end.offset, 0);
        found.Add(end);
        break;
    case WalkEnd::LostSync:
        end.kind = Kind::LostSync;
        end.length = std::max<int64_t>(audioEnd - end.offset, 0);
        found.Add(end);
        break;
    case WalkEnd::BadFrame:
        end.kind = Kind::NoLength;
        // The time has already moved past the last frame walked, so its saved start is used.
        end.seconds = lastStart;
        found.Add(end);
        break;
    }

    // The first frame's LAME tag, whose faults come before all others.
    const LameCrcs first = CheckLameTag(image, firstFrameOffset, static_cast<int32_t>(audioEnd));
    audit.lameTagCrc = first.tag;
    audit.lameMusicCrc = first.music;
    FaultList walked;
    if (leadingJunk.length > 0) {
        // This changes the audit's own copy of the gaps, and inserting at the front keeps them in
        // stream order.
        audit.walk.gaps.insert(audit.walk.gaps.begin(), leadingJunk);
        StreamFault gap;
        gap.kind = Kind::Gap;
        gap.frame = 1;
        gap.lastFrame = 1;
        gap.offset = leadingJunk.offset;
        gap.length = leadingJunk.length;
        walked.Add(gap);
    }
    StreamFault tagFrame;
    tagFrame.frame = 1;
    tagFrame.lastFrame = 1;
    tagFrame.offset = firstFrameOffset;
    AddLameFaults(first, tagFrame, walked);
    // The junk and first tag faults must be in the list before this, because the list keeps
    // whichever faults arrive first.
    walked.Append(found);
    Merge(walked, runs.Faults(), audit);
    return audit;
}

} // namespace velmora
