// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FileFacts.h"

#include "engine/FlagNames.h"

#include <optional>
#include <vector>

namespace velmora {

namespace {

// Turns what was read of a listed file into the words and sort values the list shows, and
// foretells whether a rewrite would change the file. The flag arrays of FileFacts are all indexed
// by a flag's place in FlagField, so whoever fills them must keep that order. Until a file is read
// the arrays hold zeros that would pass for real values, which is why depth and problem are looked
// at before them. Nothing here opens a file or keeps state between calls.
size_t At(FlagField field) {
    return static_cast<size_t>(field);
}

// The value a rewrite with these choices writes into the field, if any: a
// value out of range is refused and writes nothing.
std::optional<int> AskedValue(const RewriteChoices& choices, FlagField field) {
    bool asked = false;
    int value = 0;
    // Index 2 is thus a value for Emphasis, whose limit is raised to 3, but is refused for the
    // three yes/no flags.
    int highest = 1;
    switch (field) {
    case FlagField::Private:
        asked = choices.setPrivate;
        value = choices.privateIndex;
        break;
    case FlagField::Original:
        asked = choices.setOriginal;
        value = choices.originalIndex;
        break;
    case FlagField::Copyright:
        asked = choices.setCopyrighted;
        value = choices.copyrightedIndex;
        break;
    case FlagField::Emphasis:
        asked = choices.setEmphasis;
        value = choices.emphasisIndex;
        highest = 3;
        break;
    }
    if (!asked || value < 0 || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

} // namespace

std::string FlagText(const FileFacts& facts, FlagField field) {
    if (!facts.Readable()) {
        return {};
    }
    // The value indexes the name table without a range check, so seen must hold 0 or 1, and for
    // Emphasis 0 to 3.
    const int value = facts.seen[At(field)];
    std::string text = field == FlagField::Emphasis ? kEmphasisNames[static_cast<size_t>(value)]
                                                    : kNoYesNames[static_cast<size_t>(value)];
    if (facts.mixed[At(field)]) {
        text += ", mixed";
    }
    return text;
}

int FlagOrder(const FileFacts& facts, FlagField field) {
    // With -1 the unknown files sort apart from those whose flag is 0.
    return facts.Readable() ? facts.seen[At(field)] : -1;
}

std::string HealthText(const FileFacts& facts) {
    // The problem is looked at before the depth: a file that failed to load has depth Flags, and
    // would otherwise return an empty text.
    switch (facts.problem) {
    case FileFacts::Problem::CannotOpen:
        return facts.reason.empty() ? "cannot open" : "cannot open: " + facts.reason;
    case FileFacts::Problem::NotMpeg:
        return "not MPEG";
    case FileFacts::Problem::None:
        break;
    }
    // After a read of the flags alone, the fields below still hold their defaults and would add up
    // to a false "OK".
    if (facts.depth != FileFacts::Depth::Whole) {
        return {};
    }
    std::vector<std::string> parts;
    for (FlagField field : kFlagFields) {
        if (facts.mixed[At(field)]) {
            parts.emplace_back("mixed flags");
            // One entry stands for all four flags, however many of them are mixed.
            break;
        }
    }
    if (facts.badChecksums) {
        parts.emplace_back("bad checksums");
    }
    if (facts.gaps == 1) {
        parts.push_back("1 gap at byte " + std::to_string(facts.firstGapOffset));
    } else if (facts.gaps > 1) {
        parts.push_back(std::to_string(facts.gaps) + " gaps, the first at byte " +
                        std::to_string(facts.firstGapOffset));
    }
    const std::string at = " at byte " + std::to_string(facts.endOffset);
    switch (facts.end) {
    case FileFacts::StreamEnd::CutShort:
        parts.push_back("cut short" + at);
        break;
    case FileFacts::StreamEnd::Breaks:
        parts.push_back("breaks" + at);
        break;
    case FileFacts::StreamEnd::Whole:
        break;
    }
    return parts.empty() ? "OK" : Joined(parts);
}

bool RewriteWouldChange(const FileFacts& facts, const RewriteChoices& choices) {
    if (!facts.Readable()) {
        return true;
    }
    // Frames past the first are known only once the whole stream was read.
    const bool everyFrameKnown = facts.depth == FileFacts::Depth::Whole;
    for (FlagField field : kFlagFields) {
        const std::optional<int> asked = AskedValue(choices, field);
        if (!asked) {
            continue;
        }
        const size_t at = At(field);
        // Both kinds of rewrite write the first header, so a difference here settles the answer at
        // any depth.
        if (facts.first[at] != *asked) {
            return true;
        }
        // For a rewrite of every frame, matching flags are not enough. With Private asked as 1 and
        // both first and seen at 1, the answer is still true at depth Flags, and turns false only
        // after a whole read that found no mixture.
        if (!choices.firstFrameOnly &&
            (!everyFrameKnown || facts.seen[at] != *asked || facts.mixed[at])) {
            return true;
        }
    }
    // Also reached when no flag is switched on, or every value asked is out of range.
    return false;
}

} // namespace velmora
