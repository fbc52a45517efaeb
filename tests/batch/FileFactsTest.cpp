// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FileFacts.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

FileFacts Read(FileFacts::Depth depth, FlagValues first, FlagValues seen) {
    FileFacts facts;
    facts.depth = depth;
    facts.first = first;
    facts.seen = seen;
    return facts;
}

// The value is not checked here, so a case can also ask for one out of range, such as 2.
RewriteChoices Copyright(int value, bool firstFrameOnly) {
    RewriteChoices choices;
    choices.setCopyrighted = true;
    choices.copyrightedIndex = value;
    choices.firstFrameOnly = firstFrameOnly;
    return choices;
}

// The filter hides a file only when it is known that the rewrite would leave
// every header it writes as it is.
TEST(FileFactsTest, ARewriteChangesAFileUnlessEveryHeaderItWritesHoldsTheAskedValues) {
    using Depth = FileFacts::Depth;
    // Both sets of values hold the asked 1, so only the mixed mark can turn the answer to true.
    FileFacts mixed = Read(Depth::Whole, {0, 0, 1, 0}, {0, 0, 1, 0});
    mixed.mixed[static_cast<size_t>(FlagField::Copyright)] = true;
    FileFacts unreadable;
    unreadable.depth = Depth::Flags;
    // A file with a problem counts as one that would change, so the filter keeps showing it.
    unreadable.problem = FileFacts::Problem::NotMpeg;
    // A tag frame first, whose flags players skip.
    const FileFacts tagged = Read(Depth::Whole, {0, 0, 0, 0}, {0, 0, 1, 0});
    // Every frame is in scope here, so the answer false comes from no flag being asked for.
    RewriteChoices nothingAsked;
    nothingAsked.firstFrameOnly = false;

    const struct {
        const char* name;
        FileFacts facts;
        RewriteChoices choices;
        bool changes;
    } cases[] = {
        {"not read yet", FileFacts{}, Copyright(1, true), true},
        {"cannot be read", unreadable, Copyright(1, true), true},
        {"first frame holds it", Read(Depth::Flags, {0, 0, 1, 0}, {0, 0, 0, 0}), Copyright(1, true),
         false},
        {"first frame differs", Read(Depth::Flags, {0, 0, 0, 0}, {0, 0, 1, 0}), Copyright(1, true),
         true},
        {"every frame: later frames not read yet", Read(Depth::Flags, {0, 0, 1, 0}, {0, 0, 1, 0}),
         Copyright(1, false), true},
        {"every frame holds it", Read(Depth::Whole, {0, 0, 1, 0}, {0, 0, 1, 0}),
         Copyright(1, false), false},
        {"every frame, but the frames disagree", mixed, Copyright(1, false), true},
        {"every frame: the tag frame differs", tagged, Copyright(1, false), true},
        {"a value out of range writes nothing", Read(Depth::Whole, {}, {}), Copyright(2, false),
         false},
        {"nothing asked", Read(Depth::Whole, {1, 1, 1, 3}, {0, 0, 0, 0}), nothingAsked, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RewriteWouldChange(c.facts, c.choices), c.changes) << c.name;
    }
}

} // namespace
