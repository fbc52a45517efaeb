// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchFlow.h"
#include "tests/batch/FakeBatchView.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace velmora;
using namespace testsupport;

namespace {

using Item = FakeBatchView::Item;
using Paths = std::vector<std::string>;

// Checks how paths get into and out of the batch list, by chosen files, chosen folders and drops,
// and how marks, counter and start folder follow. Where a path must exist, the test first writes
// it into dir_; it then calls browser_ and reads the outcome from view_, which records what it was
// told to show. view_ is declared before browser_ because members are built in declaration order
// and browser_ is built from it. Marking and sub folders start switched on, and a test that needs
// them otherwise changes them before the call concerned.
class FileGatheringTest : public ::testing::Test {
  protected:
    FileGatheringTest() : browser_(view_) {
        browser_.settings.checkItems = true;
        browser_.settings.subFolders = true;
    }

    std::string Touch(const std::string& name) { return dir_.Write(name, {}); }
    // The path comes back without a final slash, so the tests can append "/name" to it.
    std::string Folder(const std::string& name) {
        std::filesystem::create_directories(dir_.Path(name));
        return dir_.Path(name);
    }

    TempDir dir_;
    FakeBatchView view_;
    BatchFlow browser_;
};

TEST_F(FileGatheringTest, FolderCollectsTheSupportedFilesOfTheFolderAndItsSubFolders) {
    const std::string music = Folder("music");
    Folder("music/sub");
    for (const char* name :
         {"music/a.MP3", "music/b.mp2", "music/c.wav", "music/d.txt", "music/e.rmp",
          "music/song.mp3.bak", "music/.mp3", "music/sub/f.mp3"}) {
        Touch(name);
    }

    browser_.settings.subFolders = false;
    browser_.FolderChosen(music);
    Paths found = view_.Paths();
    // Sorted, so that only the selection counts here and not the order: the .mp2, .txt and .bak
    // names are left out, while the bare name ".mp3" is taken.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found,
              (Paths{music + "/.mp3", music + "/a.MP3", music + "/c.wav", music + "/e.rmp"}));
    // One FolderChosen turns the buttons off and then on again, hence one false and one true.
    EXPECT_EQ(view_.buttonStates, (std::vector<bool>{false, true}));

    browser_.settings.subFolders = true;
    browser_.FolderChosen(music);
    // The four files of the first search are listed already, so the second adds only sub/f.mp3: 4
    // + 1 = 5.
    EXPECT_EQ(view_.items.size(), 5u);
    EXPECT_EQ(view_.items.back(), (Item{music + "/sub/f.mp3", true}));
}

TEST_F(FileGatheringTest, NoWayOfAddingListsAPathTwice) {
    const std::string folder = Folder("f");
    const std::string a = Touch("f/a.mp3");
    // Needs a file system that tells a.mp3 from A.mp3; elsewhere both names would reach one file
    // and the folder search could not find two.
    const std::string upper = Touch("f/A.mp3");
    const std::string outside = Touch("notes.txt");
    const std::string nowhere = dir_.Path("nowhere.mp3");

    // Lists a and nowhere, in that order: the second a is dropped, and a path with no file behind
    // it is still taken.
    browser_.FilesChosen({a, nowhere, a});
    view_.items[0].checked = false;
    // Finds both files of the folder but adds only A.mp3, since a.mp3 is listed; the mark just
    // removed from a.mp3 must survive this.
    browser_.FolderChosen(folder);
    // Of these five only notes.txt is new, which makes four paths in all.
    browser_.FilesDropped({upper, outside, a, nowhere, folder});

    // Names differing in letter case are two files; a listed path keeps its
    // place and its mark; anything dropped or chosen is listed, whatever it is.
    Paths paths = view_.Paths();
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0], a);
    EXPECT_EQ(paths[1], nowhere);
    EXPECT_EQ(paths[2], upper);
    EXPECT_EQ(paths[3], outside);
    EXPECT_FALSE(view_.items[0].checked);
}

TEST_F(FileGatheringTest, DroppedFolderIsSearchedInItsPlaceAmongTheDroppedPaths) {
    const std::string folder = Folder("f");
    const std::string inside = Touch("f/in.wav");
    const std::string file = Touch("z.mp2");
    const std::string before = Touch("a.txt");

    // The folder gives way to its file in.wav at its own place, between a.txt and z.mp2, and the
    // second a.txt adds nothing. z.mp2 is listed because it was dropped itself; a folder search
    // would pass over its extension.
    browser_.FilesDropped({before, folder, file, before});

    EXPECT_EQ(view_.Paths(), (Paths{before, inside, file}));
    // A drop may come during a batch: it leaves the buttons as they are.
    EXPECT_TRUE(view_.buttonStates.empty());
}

TEST_F(FileGatheringTest, CheckItemsOffListsUncheckedAndTheSmallButtonsSetEveryMark) {
    browser_.settings.checkItems = false;
    browser_.FilesChosen({Touch("a.mp3"), Touch("b.mp3")});
    browser_.FilesDropped({Touch("c.mp3")});
    EXPECT_EQ(std::count_if(view_.items.begin(), view_.items.end(),
                            [](const Item& item) { return item.checked; }),
              0);

    browser_.CheckAll();
    EXPECT_TRUE(std::all_of(view_.items.begin(), view_.items.end(),
                            [](const Item& item) { return item.checked; }));
    browser_.UncheckAll();
    EXPECT_TRUE(std::none_of(view_.items.begin(), view_.items.end(),
                             [](const Item& item) { return item.checked; }));
}

TEST_F(FileGatheringTest, RemovingTakesTheItemsOffButNeverDuringABatch) {
    const Paths paths{Touch("a.mp3"), Touch("b.mp3"), Touch("c.mp3"), Touch("d.mp3")};
    browser_.FilesChosen(paths);

    // Whatever the order of the selection, and an index twice or out of range.
    EXPECT_TRUE(browser_.RemoveItems({3, 1, 1, 7}));
    // Indices mean the places before the removal: d (3) and b (1) go, the repeated 1 takes nothing
    // more, and 7 is past the end of four items. That leaves a and c.
    EXPECT_EQ(view_.Paths(), (Paths{paths[0], paths[2]}));

    // The batch's walk counts on the places of the items.
    bool removedDuringBatch = true;
    // The hook runs while the batch is under way. The flag starts as true, so the test also fails
    // if the hook is not reached.
    view_.onEvents = [&](int pump) {
        if (pump == 1) {
            removedDuringBatch = browser_.RemoveItems({0, 1});
        }
    };
    // With this off the batch takes no items off itself, so a shorter list could only come from
    // the refused RemoveItems.
    browser_.settings.removeItems = false;
    browser_.RewriteChecked();
    EXPECT_FALSE(removedDuringBatch);
    EXPECT_EQ(view_.Paths(), (Paths{paths[0], paths[2]}));
}

TEST_F(FileGatheringTest, BrowseStartsNextTimeInTheFolderOfTheFirstChosenFile) {
    browser_.settings.initialFolder = "/start";
    // An empty choice must leave both the start folder and the list alone.
    browser_.FilesChosen({});
    EXPECT_EQ(browser_.settings.initialFolder, "/start");
    EXPECT_TRUE(view_.items.empty());

    browser_.FilesChosen({"/music/rock/a.mp3", "/other/b.mp3"});
    EXPECT_EQ(browser_.settings.initialFolder, "/music/rock");
    // The folder of a file directly under the root is "/", not an empty string.
    browser_.FilesChosen({"/c.mp3"});
    EXPECT_EQ(browser_.settings.initialFolder, "/");

    browser_.FolderChosen(Folder("f"));
    EXPECT_EQ(browser_.settings.initialFolder, "/");
}

// The counter tells how many files are listed once the list changes, ready
// for the next batch; a batch's own counter stays while it runs.
TEST_F(FileGatheringTest, TheCounterFollowsTheListOutsideABatch) {
    const std::string folder = Folder("album");
    for (const char* name : {"album/a.mp3", "album/b.mp3", "album/c.mp3"}) {
        Touch(name);
    }
    browser_.FolderChosen(folder);
    EXPECT_EQ(view_.fileCount, "3 Files");
    // a.mp3 is listed already, so only d.mp3 counts: 3 + 1 = 4. Taking off places 0 and 3 then
    // leaves b.mp3 and c.mp3.
    browser_.FilesChosen({dir_.Path("album/a.mp3"), dir_.Path("d.mp3")});
    EXPECT_EQ(view_.fileCount, "4 Files");
    EXPECT_TRUE(browser_.RemoveItems({0, 3}));
    EXPECT_EQ(view_.fileCount, "2 Files");

    // Empty files: the batch fails them without asking, and they stay listed.
    browser_.settings.noErrorPrompt = true;
    // c.mp3 loses its mark, so the batch counts one file although two are listed.
    view_.items.back().checked = false;
    view_.onEvents = [&](int pump) {
        if (pump == 1) {
            browser_.FilesDropped({dir_.Path("dropped.mp3")});
            EXPECT_EQ(view_.fileCount, "1 Files");
        }
    };
    browser_.RewriteChecked();
    EXPECT_EQ(view_.fileCount, "1 Files");
    EXPECT_EQ(view_.runningNumbers.back(), "2");

    view_.onEvents = nullptr;
    // The list now holds b, c, dropped and e. With no batch running, the drop sets the total to 4
    // and puts the running number and progress back to 0.
    browser_.FilesDropped({dir_.Path("e.mp3")});
    EXPECT_EQ(view_.fileCount, "4 Files");
    EXPECT_EQ(view_.runningNumbers.back(), "0");
    EXPECT_EQ(view_.progressPosition, 0);
    // What changes nothing leaves the counter as it is.
    view_.fileCount = "untouched";
    // e.mp3 is listed already; the marker text would be overwritten if the counter were set again.
    browser_.FilesChosen({dir_.Path("e.mp3")});
    EXPECT_EQ(view_.fileCount, "untouched");
}

TEST_F(FileGatheringTest, OpeningEmptiesTheListAndResetsTheCounterAndCaption) {
    browser_.FilesChosen({"/x/a.mp3"});
    // Run first, so that Reset has a total, a running number and a caption to put back.
    browser_.RewriteChecked();
    ASSERT_EQ(view_.fileCount, "1 Files");

    browser_.Reset();

    EXPECT_TRUE(view_.items.empty());
    EXPECT_EQ(view_.runningNumbers.back(), "0");
    EXPECT_EQ(view_.fileCount, "0 Files");
    EXPECT_EQ(view_.caption, "Multiple File Browser");
    EXPECT_EQ(view_.progressPosition, 0);
}

} // namespace
