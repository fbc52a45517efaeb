// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FileInspector.h"

#include "engine/ErrorCodes.h"
#include "engine/FrameAudit.h"
#include "engine/PlayedFrame.h"

#include <algorithm>

namespace velmora {

namespace {

// How much of a file is read between two looks at the stop request.
constexpr int32_t kPiece = 1 << 20;

// The order must be that of FlagField, since the readers of FileFacts pick a flag by its enum
// value.
FlagValues ValuesOf(const FrameHeader::Bytes& h) {
    return {FrameHeader::Private(h), FrameHeader::Original(h), FrameHeader::Copyright(h),
            FrameHeader::Emphasis(h)};
}

// Each count belongs to one value of the flag, so two counts above zero mean two values occur:
// {40, 2} is mixed, {42, 0} is not, and neither is a stream with no frames counted.
template <size_t N> bool Mixed(const std::array<int64_t, N>& counts) {
    return std::count_if(counts.begin(), counts.end(), [](int64_t n) { return n > 0; }) > 1;
}

FileFacts::StreamEnd EndOf(WalkEnd end) {
    switch (end) {
    case WalkEnd::AudioEnd:
        return FileFacts::StreamEnd::Whole;
    case WalkEnd::CutShort:
        return FileFacts::StreamEnd::CutShort;
    case WalkEnd::LostSync:
    case WalkEnd::BadFrame:
        break;
    }
    return FileFacts::StreamEnd::Breaks;
}

// A file the engine refused: one it could not read, or no MPEG audio.
void NoteNotRead(const AudioFile& engine, FileFacts& facts) {
    // Only kCannotRead counts as a file that could not be read; every other code is shown as not
    // MPEG.
    const bool unreadable = engine.ErrorCode() == ErrorCodes::kCannotRead;
    facts.problem = unreadable ? FileFacts::Problem::CannotOpen : FileFacts::Problem::NotMpeg;
    facts.reason = unreadable ? engine.ErrorReason() : std::string();
}

} // namespace

// The depth is set before the load, so that a file that fails counts as looked at and its problem
// is shown. A success does not clear an earlier problem: facts must come in fresh.
bool FileInspector::ReadStart(const std::string& path, FileFacts& facts) {
    facts.depth = FileFacts::Depth::Flags;
    if (!engine_.LoadFromFile(path)) {
        facts.problem = FileFacts::Problem::CannotOpen;
        facts.reason = engine_.ErrorReason();
        return false;
    }
    if (!engine_.ReadHeader()) {
        NoteNotRead(engine_, facts);
        return false;
    }
    // As velmora-cli show reads it: from the first frame on, not the tags.
    const int32_t first = engine_.FirstFrameOffset();
    // The range handed over begins at the first frame, so the search starts at 0 within it and not
    // at the frame's offset in the file.
    const PlayedFrame played =
        FindPlayedFrame(engine_.ImageRange(first, kPlayedFrameReach), 0, engine_.AudioLength());
    facts.first = ValuesOf(engine_.Header());
    facts.seen = ValuesOf(played.audioHeader ? *played.audioHeader : engine_.Header());
    return true;
}

FileFacts FileInspector::ReadFlags(const std::string& path) {
    FileFacts facts;
    // The result can be dropped, as a failure is already noted in facts.
    ReadStart(path, facts);
    return facts;
}

std::optional<FileFacts> FileInspector::ReadWhole(const std::string& path,
                                                  const std::atomic<bool>& stop) {
    FileFacts facts;
    // A file that cannot be read is a finding and is returned as one; nullopt is kept for a read
    // that was stopped.
    if (!ReadStart(path, facts)) {
        return facts;
    }
    const int64_t size = engine_.FileStamp().size;
    // A file of 2.5 MiB takes three pieces, at offsets 0, 1048576 and 2097152, with stop looked at
    // before each.
    for (int64_t offset = 0; offset < size; offset += kPiece) {
        if (stop) {
            return std::nullopt;
        }
        // Called for its reading alone: the range it returns is not needed here.
        engine_.ImageRange(static_cast<int32_t>(offset), kPiece);
    }
    const std::span<const uint8_t> image = engine_.ImageBytes();
    // ReadStart has already found a header, so an empty image cannot mean an empty file. The flags
    // read before stay in facts, but the problem makes Readable() false and hides them.
    if (image.empty()) {
        facts.problem = FileFacts::Problem::CannotOpen;
        facts.reason = "read error";
        return facts;
    }
    // As the rewrite judges it; a free-format stream is MPEG audio whose
    // frames cannot be walked.
    if (!engine_.CheckMpegAudio()) {
        NoteNotRead(engine_, facts);
        return facts;
    }
    const FrameAudit audit = AuditFrames(image, engine_.FirstFrameOffset(), engine_.AudioLength(),
                                         engine_.LeadingJunk());
    // Raised only now that no step can fail any more, because Whole is what lets HealthText and
    // RewriteWouldChange rely on the fields set below.
    facts.depth = FileFacts::Depth::Whole;
    facts.mixed = {Mixed(audit.privateCounts), Mixed(audit.originalCounts),
                   Mixed(audit.copyrightCounts), Mixed(audit.emphasisCounts)};
    facts.badChecksums = audit.BadChecksums();
    facts.end = EndOf(audit.walk.end);
    facts.endOffset = audit.walk.stopOffset;
    facts.gaps = static_cast<int64_t>(audit.walk.gaps.size());
    // Without gaps the offset stays 0, and HealthText does not mention it.
    if (!audit.walk.gaps.empty()) {
        facts.firstGapOffset = audit.walk.gaps.front().offset;
    }
    return facts;
}

} // namespace velmora
