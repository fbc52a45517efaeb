// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "batch/FileRewrite.h"

namespace velmora {

// The four flags of a frame header, in the order of the windows' lists.
enum class FlagField { Private, Original, Copyright, Emphasis };
inline constexpr std::array<FlagField, 4> kFlagFields{FlagField::Private, FlagField::Original,
                                                      FlagField::Copyright, FlagField::Emphasis};

// Values of the four flags, indexed by FlagField.
using FlagValues = std::array<int, 4>;

// What the multiple-file list shows of a file, as far as it has been read:
// nothing yet, its flags (a few kilobytes read), or its whole stream.
struct FileFacts {
    enum class Depth { Unread, Flags, Whole };
    // A file that could not be read as MPEG audio.
    enum class Problem { None, CannotOpen, NotMpeg };
    // How the stream ends: at the audio's end, inside its last frame, or
    // where no frame follows (junk up to the end, a frame without a length).
    enum class StreamEnd { Whole, CutShort, Breaks };

    Depth depth = Depth::Unread;
    Problem problem = Problem::None;
    // The system's reason of CannotOpen, where one is known.
    std::string reason;
    // The flags players show: those of the first audio frame after an
    // encoder's tag frame, else those of the first frame.
    FlagValues seen{};
    // The first frame header's, which a first-frame rewrite writes.
    FlagValues first{};
    // From here on only with Depth::Whole.
    // The audio frames disagree on the flag.
    std::array<bool, 4> mixed{};
    bool badChecksums = false;
    StreamEnd end = StreamEnd::Whole;
    // Where the stream ends, when it does not end whole.
    int64_t endOffset = 0;
    // Bytes between frames that belong to no frame (junk, the tags of
    // joined files), which rewrites step over.
    int64_t gaps = 0;
    int64_t firstGapOffset = 0;

    bool Readable() const { return depth != Depth::Unread && problem == Problem::None; }
};

// The findings of reading one listed file.
struct FileFinding {
    std::string path;
    FileFacts facts;
};

// The value of a flag players see, as its list names it ("Yes", "CCITT j.17"),
// with ", mixed" when the audio frames disagree on it; empty while unknown.
std::string FlagText(const FileFacts& facts, FlagField field);
// The flag's value for sorting; -1 while unknown.
int FlagOrder(const FileFacts& facts, FlagField field);
// "OK", or what is wrong with the file ("mixed flags, bad checksums",
// "2 gaps, the first at byte 834", "breaks at byte 4172", "not MPEG", "cannot open: Permission
// denied"); empty until its whole stream has been read, unless it could not be read.
std::string HealthText(const FileFacts& facts);

// Whether a rewrite with these choices would give any frame header it writes
// another value: the first header only, or every frame's. True while that is
// not known, and for a file that cannot be read, which the rewrite would fail.
bool RewriteWouldChange(const FileFacts& facts, const RewriteChoices& choices);

} // namespace velmora
