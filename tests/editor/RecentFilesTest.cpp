// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/RecentFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;

namespace {

using Paths = std::vector<std::string>;

TEST(RecentFiles, TheNewestComesFirstEachFileOnceAndEightAtMost) {
    RecentFiles recent;
    // Ten files are added to a list of eight, so the two oldest, 1 and 2, drop out.
    for (int i = 1; i <= 10; ++i)
        recent.Add("/" + std::to_string(i) + ".mp3");
    EXPECT_EQ(recent.Paths(), (Paths{"/10.mp3", "/9.mp3", "/8.mp3", "/7.mp3", "/6.mp3", "/5.mp3",
                                     "/4.mp3", "/3.mp3"}));
    // Already in the list, so it moves to the front and the size stays at eight.
    recent.Add("/5.mp3");
    EXPECT_EQ(recent.Paths().front(), "/5.mp3");
    EXPECT_EQ(recent.Paths().size(), 8u);
    EXPECT_EQ(std::count(recent.Paths().begin(), recent.Paths().end(), "/5.mp3"), 1);
    // The settings file cannot hold a line break.
    recent.Add("/new\nline.mp3");
    // Both refused paths leave the list as it was.
    recent.Add("");
    EXPECT_EQ(recent.Paths().front(), "/5.mp3");
}

TEST(RecentFiles, AHandEditedListLosesEmptyEntriesRepeatsAndTheRest) {
    RecentFiles recent;
    // Eleven entries less one empty and one repeat leave nine, so the last is cut. Cutting to
    // eight first would leave only six.
    recent.Assign({"/a.mp3", "", "/b.mp3", "/a.mp3", "/c.mp3", "/d.mp3", "/e.mp3", "/f.mp3",
                   "/g.mp3", "/h.mp3", "/i.mp3"});
    EXPECT_EQ(recent.Paths(), (Paths{"/a.mp3", "/b.mp3", "/c.mp3", "/d.mp3", "/e.mp3", "/f.mp3",
                                     "/g.mp3", "/h.mp3"}));
}

} // namespace
