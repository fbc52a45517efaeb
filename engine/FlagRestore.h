// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/FlagRuns.h"
#include "engine/FrameWalk.h"

namespace velmora {

// Puts back the flags a rewrite changed, frame by frame, keeping every
// checksum the way the rewrite kept it: a frame CRC follows the header change
// by its delta, the LAME tag's music and tag checksums are kept valid when
// they were valid. So a rewrite followed by its restore gives the original
// bytes exactly.

struct ByteRange {
    int64_t offset = 0;
    int64_t size = 0;
};

enum class RestoreOutcome {
    Restored,
    // A frame holds neither its old flags nor the rewrite's new ones, or the
    // stream has fewer frames than recorded: something else changed the file.
    Mismatch,
};

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::Restored;
    int64_t framesChanged = 0;
    // The byte ranges written into the image, in increasing order.
    std::vector<ByteRange> changed;
};

// image holds the audio region [firstFrameOffset, firstFrameOffset +
// audioLength); runs are the old flags of its frames in order, asked what the
// rewrite set. Nothing is changed on Mismatch.
RestoreResult RestoreFlags(std::span<uint8_t> image, int32_t firstFrameOffset, int32_t audioLength,
                           const std::vector<FlagRun>& runs, const AskedFlags& asked);

} // namespace velmora
