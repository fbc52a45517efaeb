// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchFlow.h"
#include "tests/batch/FakeBatchView.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;
using namespace testsupport;

namespace {

using Item = FakeBatchView::Item;

class BatchRewriteTest : public ::testing::Test {
  protected:
    BatchRewriteTest() : browser_(view_) {
        // The batch sets the copyright bit; the fixture files have it clear.
        browser_.settings.choices.setCopyrighted = true;
        browser_.settings.choices.copyrightedIndex = 1;
    }

    std::string Good(const std::string& name) {
        return dir_.Write(name, StreamBuilder().Frames(FrameSpec{}, 3).Bytes());
    }
    std::string Unsupported(const std::string& name) {
        return dir_.Write(name, StreamBuilder().Text("no audio in here at all").Bytes());
    }
    std::string Missing(const std::string& name) { return dir_.Path(name); }

    static bool Rewritten(const std::string& path) { return (ReadFile(path)[3] >> 3) & 1; }

    void List(const std::vector<std::string>& paths, bool checked = true) {
        for (const std::string& path : paths) {
            view_.items.push_back({path, checked});
        }
    }

    TempDir dir_;
    FakeBatchView view_;
    BatchFlow browser_;
};

TEST_F(BatchRewriteTest, NoCheckedItemsOpensNothingAndStillEndsWithOkAndBeep) {
    const std::string a = Good("a.mp3");
    List({a, Missing("gone.mp3")}, false);

    browser_.RewriteChecked();

    EXPECT_EQ(view_.fileCount, "0 Files");
    EXPECT_EQ(view_.runningNumbers, std::vector<std::string>{"0"});
    EXPECT_EQ(view_.progressMaximum, 0);
    EXPECT_EQ(view_.progressPosition, 0);
    EXPECT_EQ(view_.pumps, 0);
    EXPECT_TRUE(view_.prompts.empty());
    EXPECT_EQ(view_.caption, "Rewriting: OK");
    EXPECT_EQ(view_.beeps, 1);
    EXPECT_FALSE(Rewritten(a));
    EXPECT_EQ(view_.items.size(), 2u);
}

TEST_F(BatchRewriteTest, EveryGoodFileIsRewrittenAndRemovedOrUnchecked) {
    for (const bool removeItems : {true, false}) {
        SCOPED_TRACE(removeItems ? "RemoveItems" : "keep items");
        view_ = FakeBatchView();
        const std::vector<std::string> paths = {Good("a.mp3"), Good("b.mp3"), Good("c.mp3")};
        List(paths);
        browser_.settings.removeItems = removeItems;

        browser_.RewriteChecked();

        EXPECT_EQ(view_.fileCount, "3 Files");
        EXPECT_EQ(view_.runningNumbers, (std::vector<std::string>{"0", "1", "2", "3"}));
        EXPECT_EQ(view_.progressMaximum, 3);
        EXPECT_EQ(view_.progressPosition, 3);
        EXPECT_EQ(view_.pumps, 3);
        EXPECT_EQ(view_.caption, "Rewriting: OK");
        EXPECT_EQ(view_.buttonStates, (std::vector<bool>{false, true}));
        for (const std::string& path : paths) {
            EXPECT_TRUE(Rewritten(path)) << path;
        }
        if (removeItems) {
            EXPECT_TRUE(view_.items.empty());
        } else {
            EXPECT_EQ(view_.items,
                      (std::vector<Item>{{paths[0], false}, {paths[1], false}, {paths[2], false}}));
        }
        EXPECT_EQ(browser_.FileName(), paths[2]);
        EXPECT_FALSE(browser_.Engine().HasImage());
    }
}

TEST_F(BatchRewriteTest, FailingFilesArePromptedWithTheirNameAndKeepTheirPlaceAndMark) {
    const std::string good = Good("good.mp3");
    const std::string missing = Missing("missing.mp3");
    const std::string text = Unsupported("notes.mp3");
    List({missing, good, text});
    browser_.settings.removeItems = true;

    browser_.RewriteChecked();

    ASSERT_EQ(view_.prompts.size(), 2u);
    EXPECT_EQ(view_.prompts[0].caption, "missing.mp3");
    EXPECT_EQ(view_.prompts[0].message, "Cannot open the file.");
    EXPECT_EQ(view_.prompts[1].caption, "notes.mp3");
    EXPECT_EQ(view_.prompts[1].message, "This file format is not supported.");
    EXPECT_EQ(view_.items, (std::vector<Item>{{missing, true}, {text, true}}));
    EXPECT_TRUE(Rewritten(good));
    EXPECT_EQ(view_.progressPosition, 3);
    EXPECT_EQ(view_.caption, "Rewriting: 2 failed");
    EXPECT_EQ(view_.beeps, 1);
}

TEST_F(BatchRewriteTest, NoErrorDboxSkipsEveryBadFileSilently) {
    List({Missing("a.mp3"), Unsupported("b.mp3"), Missing("c.mp3")});
    browser_.settings.noErrorPrompt = true;

    browser_.RewriteChecked();

    EXPECT_TRUE(view_.prompts.empty());
    EXPECT_EQ(view_.progressPosition, 3);
    EXPECT_EQ(view_.progressMaximum, 3);
    for (const Item& item : view_.items) {
        EXPECT_TRUE(item.checked);
    }
    EXPECT_EQ(view_.caption, "Rewriting: 3 failed");
    EXPECT_EQ(view_.beeps, 1);
}

// A user who may write a file but does not own it cannot set its time.
TEST_F(BatchRewriteTest, AFileWhoseTimeCannotBePutBackFailsHoldingItsNewFlags) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a user who may write but not own a file";
    }
    const std::string path = Good("song.mp3");
    ASSERT_EQ(::chmod(dir_.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    List({path});
    browser_.settings.choices.keepTimeStamps = true;
    browser_.settings.removeItems = true;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        browser_.RewriteChecked();
        const bool failed = view_.prompts.size() == 1 &&
                            view_.prompts[0].message == "Cannot rewrite MPEG/Audio headers." &&
                            view_.items == std::vector<Item>{{path, true}} &&
                            view_.caption == "Rewriting: 1 failed";
        ::_exit(failed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit " << WEXITSTATUS(status);
    EXPECT_TRUE(Rewritten(path));
}

TEST_F(BatchRewriteTest, CancelAtTheThirdOfFiveStopsBeforeTheFourth) {
    const std::vector<std::string> paths = {Good("1.mp3"), Good("2.mp3"), Missing("3.mp3"),
                                            Good("4.mp3"), Good("5.mp3")};
    List(paths);
    browser_.settings.removeItems = false;
    view_.answers = {2};

    browser_.RewriteChecked();

    EXPECT_TRUE(Rewritten(paths[0]));
    EXPECT_TRUE(Rewritten(paths[1]));
    EXPECT_FALSE(Rewritten(paths[3]));
    EXPECT_FALSE(Rewritten(paths[4]));
    EXPECT_EQ(view_.prompts.size(), 1u);
    EXPECT_EQ(view_.progressPosition, 3);
    EXPECT_EQ(view_.progressMaximum, 5);
    EXPECT_EQ(view_.caption, "Canceled");
    EXPECT_EQ(view_.items, (std::vector<Item>{{paths[0], false},
                                              {paths[1], false},
                                              {paths[2], true},
                                              {paths[3], true},
                                              {paths[4], true}}));
    EXPECT_EQ(view_.beeps, 1);
    EXPECT_TRUE(view_.CommandButtonsEnabled());
}

// What the user does to the list while the batch hands events on.
TEST_F(BatchRewriteTest, ItemsChangedAheadOfTheWalkChangeWhatIsRewritten) {
    const std::string first = Good("first.mp3");
    const std::string last = Good("last.mp3");
    const std::string lateChecked = Good("late-checked.mp3");
    const std::string dropped = Good("dropped.mp3");
    const std::string droppedUnchecked = Good("dropped-unchecked.mp3");
    List({first, last});
    List({lateChecked}, false);
    browser_.settings.removeItems = true;
    view_.onEvents = [&](int pump) {
        if (pump == 1) {
            // Events are handed on once the texts name the file, before it is touched.
            EXPECT_EQ(view_.caption, "Rewriting: first.mp3");
            EXPECT_EQ(view_.runningNumbers.back(), "1");
            EXPECT_FALSE(view_.CommandButtonsEnabled());
            EXPECT_FALSE(Rewritten(first));
            view_.items[1].checked = false; // the last checked item
            view_.items[2].checked = true;
            view_.AppendItem(dropped, true);
            view_.AppendItem(droppedUnchecked, false);
        }
    };

    browser_.RewriteChecked();

    EXPECT_TRUE(Rewritten(first));
    EXPECT_FALSE(Rewritten(last));
    EXPECT_TRUE(Rewritten(lateChecked));
    EXPECT_TRUE(Rewritten(dropped));
    EXPECT_FALSE(Rewritten(droppedUnchecked));
    EXPECT_EQ(view_.items, (std::vector<Item>{{last, false}, {droppedUnchecked, false}}));
    // The counter and the bar's maximum stay as the start set them; every
    // item reached advances the bar once.
    EXPECT_EQ(view_.fileCount, "2 Files");
    EXPECT_EQ(view_.progressMaximum, 2);
    EXPECT_EQ(view_.progressSteps, 3);
    EXPECT_EQ(view_.runningNumbers.back(), "3");
}

TEST_F(BatchRewriteTest, UncheckingTheLastItemLeavesTheBarOneStepShort) {
    const std::vector<std::string> paths = {Good("a.mp3"), Good("b.mp3"), Good("c.mp3")};
    List(paths);
    view_.onEvents = [&](int pump) {
        if (pump == 1) {
            view_.items.back().checked = false;
        }
    };

    browser_.RewriteChecked();

    EXPECT_FALSE(Rewritten(paths[2]));
    EXPECT_EQ(view_.progressPosition, 2);
    EXPECT_EQ(view_.progressMaximum, 3);
}

TEST_F(BatchRewriteTest, RewriteAndCloseDuringTheBatchNeitherNestNorStopIt) {
    const std::vector<std::string> paths = {Good("a.mp3"), Good("b.mp3"), Good("c.mp3")};
    List(paths);
    browser_.settings.removeItems = true;
    view_.onEvents = [&](int) {
        browser_.RewriteChecked();
        EXPECT_FALSE(browser_.CloseRequested());
        EXPECT_EQ(view_.closes, 0);
    };

    browser_.RewriteChecked();

    EXPECT_EQ(view_.pumps, 3);
    EXPECT_EQ(view_.beeps, 1);
    EXPECT_EQ(view_.buttonStates, (std::vector<bool>{false, true}));
    EXPECT_TRUE(view_.items.empty());
    EXPECT_EQ(view_.closes, 1);
    EXPECT_EQ(view_.caption, "Rewriting: OK");
    // Closed once; the next batch does not close the window again.
    view_.onEvents = nullptr;
    browser_.RewriteChecked();
    EXPECT_EQ(view_.closes, 1);
    EXPECT_TRUE(browser_.CloseRequested());
}

} // namespace
