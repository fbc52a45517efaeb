// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchFlow.h"
#include "batch/FileRewrite.h"
#include "batch/FolderSearch.h"
#include "tests/batch/FakeBatchView.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include <fcntl.h>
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

    // Nothing comes before the three frames, so the file starts with a frame header, as
    // Rewritten() needs.
    std::string Good(const std::string& name) {
        return dir_.Write(name, StreamBuilder().Frames(FrameSpec{}, 3).Bytes());
    }
    // Can be opened but holds no frame, so it fails with another message than a missing file.
    std::string Unsupported(const std::string& name) {
        return dir_.Write(name, StreamBuilder().Text("no audio in here at all").Bytes());
    }
    // Only names a path; nothing is created there, so opening it fails.
    std::string Missing(const std::string& name) { return dir_.Path(name); }

    // The threads of this process now.
    static int Threads() {
        // Linux lists each thread of the process as one entry of this folder, so the distance to
        // the end iterator is the count.
        return static_cast<int>(
            std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                          std::filesystem::directory_iterator()));
    }

    static bool Rewritten(const std::string& path) { return (ReadFile(path)[3] >> 3) & 1; }

    // Adds to the list without clearing it, so two calls can mix checked and unchecked items.
    void List(const std::vector<std::string>& paths, bool checked = true) {
        for (const std::string& path : paths) {
            view_.items.push_back({path, checked});
        }
    }

    // browser_ is built on view_ and so is declared after it; it is also destroyed first, while
    // the view and the folder still exist.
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
    // The fake starts both bar values at -1, so 0 shows that the batch set them even with nothing
    // to do.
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
    // Each pass has its own view and flow, so the counts start afresh, and writes the files again,
    // so the bit is clear once more.
    for (const bool removeItems : {true, false}) {
        SCOPED_TRACE(removeItems ? "RemoveItems" : "keep items");
        FakeBatchView view;
        BatchFlow browser(view);
        browser.settings = browser_.settings;
        browser.settings.removeItems = removeItems;
        const std::vector<std::string> paths = {Good("a.mp3"), Good("b.mp3"), Good("c.mp3")};
        view.AppendItems(paths, true);

        browser.RewriteChecked();

        EXPECT_EQ(view.fileCount, "3 Files");
        // The start shows 0 and each file then shows its own number, which makes four entries for
        // three files.
        EXPECT_EQ(view.runningNumbers, (std::vector<std::string>{"0", "1", "2", "3"}));
        EXPECT_EQ(view.progressMaximum, 3);
        EXPECT_EQ(view.progressPosition, 3);
        EXPECT_EQ(view.pumps, 3);
        EXPECT_EQ(view.caption, "Rewriting: OK");
        EXPECT_EQ(view.buttonStates, (std::vector<bool>{false, true}));
        for (const std::string& path : paths) {
            EXPECT_TRUE(Rewritten(path)) << path;
        }
        if (removeItems) {
            EXPECT_TRUE(view.items.empty());
        } else {
            EXPECT_EQ(view.items,
                      (std::vector<Item>{{paths[0], false}, {paths[1], false}, {paths[2], false}}));
        }
        // The flow still names the last file after the batch, but its engine no longer holds that
        // file's bytes.
        EXPECT_EQ(browser.FileName(), paths[2]);
        EXPECT_FALSE(browser.Engine().HasImage());
    }
}

TEST_F(BatchRewriteTest, FailingFilesArePromptedWithTheirNameAndKeepTheirPlaceAndMark) {
    const std::string good = Good("good.mp3");
    const std::string missing = Missing("missing.mp3");
    const std::string text = Unsupported("notes.mp3");
    // The good file stands between two bad ones: the first failure must not end the batch, and
    // removing the good item must not make the walk skip the one that moves into its place.
    List({missing, good, text});
    browser_.settings.removeItems = true;

    browser_.RewriteChecked();

    // No answers are queued, so the fake answers each prompt with 1 and the batch goes on.
    ASSERT_EQ(view_.prompts.size(), 2u);
    EXPECT_EQ(view_.prompts[0].caption, "missing.mp3");
    EXPECT_EQ(view_.prompts[0].message, "Cannot open the file.");
    EXPECT_EQ(view_.prompts[1].caption, "notes.mp3");
    EXPECT_EQ(view_.prompts[1].message, "This file format is not supported.");
    EXPECT_EQ(view_.items, (std::vector<Item>{{missing, true}, {text, true}}));
    EXPECT_TRUE(Rewritten(good));
    // Failed files advance the bar too: one rewritten and two failed make 3.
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
    // Without prompts the failures still count in the caption, and the items stay checked for
    // another try.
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
    // The other user must be able to pass through the folder and write the file, while root stays
    // the owner of both.
    ASSERT_EQ(::chmod(dir_.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    List({path});
    browser_.settings.choices.keepTimeStamps = true;
    browser_.settings.removeItems = true;
    // Giving up root cannot be taken back, so a child does it and the parent keeps its rights for
    // the checks and the cleanup.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: once the user has changed, the process may no longer change its
        // group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        browser_.RewriteChecked();
        // A failed expectation in the child would not reach the parent's test result, so the
        // outcome travels as the exit code: 0 as expected, 1 otherwise, 2 when the user could not
        // be changed.
        const bool failed = view_.prompts.size() == 1 &&
                            view_.prompts[0].message == "Cannot rewrite MPEG/Audio headers." &&
                            view_.items == std::vector<Item>{{path, true}} &&
                            view_.caption == "Rewriting: 1 failed";
        browser_.Closed(); // the files reached are being read again
        ::_exit(failed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit " << WEXITSTATUS(status);
    // The batch reported a failure, yet the new flags are in the file: only putting the time back
    // was refused.
    EXPECT_TRUE(Rewritten(path));
}

// The files a batch writes are never read at the same time: the reading
// thread has ended before the first file and starts again after the last,
// with the files the batch reached and those dropped meanwhile.
TEST_F(BatchRewriteTest, ListedFilesAreReadBeforeAndAfterTheBatchButNeverDuringIt) {
    std::vector<std::string> paths;
    // So many files give the reading thread work that can still be under way when the batch
    // begins.
    for (int i = 0; i < 200; ++i) {
        paths.push_back(Good(std::to_string(i) + ".mp3"));
    }
    const std::string dropped = Good("dropped.mp3");
    // Without the reading thread: a sanitizer may run one of its own.
    const int ownThreads = Threads();
    browser_.settings.checkItems = true;
    browser_.FilesDropped(paths);
    int threadsDuringBatch = 0;
    view_.onEvents = [&](int pump) {
        // Keeps the highest count of all pumps, so a single moment with an extra thread is enough
        // to fail the test.
        threadsDuringBatch = std::max(threadsDuringBatch, Threads());
        if (pump == 1) {
            // Dropped in mid-batch: the file joins the walk, but its reading has to wait for the
            // end.
            browser_.FilesDropped({dropped});
        }
    };

    browser_.RewriteChecked();

    EXPECT_EQ(threadsDuringBatch, ownThreads);
    paths.push_back(dropped);
    auto allReadAfresh = [&] {
        return std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
            // A path not shown yet gets empty facts here, which count as not read. Facts from
            // before the batch do not pass either, as the bit was clear then.
            const FileFacts& facts = view_.facts[path];
            return facts.depth == FileFacts::Depth::Whole &&
                   FlagText(facts, FlagField::Copyright) == "Yes";
        });
    };
    // Findings are only announced from outside; ShowFindings() on this thread brings them into the
    // view. The loop ends when all facts are fresh or when a wait runs out.
    while (!allReadAfresh() && view_.WaitForFindings()) {
        browser_.ShowFindings();
    }
    EXPECT_TRUE(allReadAfresh());
}

TEST_F(BatchRewriteTest, CancelAtTheThirdOfFiveStopsBeforeTheFourth) {
    const std::vector<std::string> paths = {Good("1.mp3"), Good("2.mp3"), Missing("3.mp3"),
                                            Good("4.mp3"), Good("5.mp3")};
    List(paths);
    browser_.settings.removeItems = false;
    // The only prompt is for the missing third file, and 2 answers it with Cancel.
    view_.answers = {2};

    browser_.RewriteChecked();

    EXPECT_TRUE(Rewritten(paths[0]));
    EXPECT_TRUE(Rewritten(paths[1]));
    EXPECT_FALSE(Rewritten(paths[3]));
    EXPECT_FALSE(Rewritten(paths[4]));
    EXPECT_EQ(view_.prompts.size(), 1u);
    // The file that failed counts as reached, so the bar stands at 3 of 5, and it keeps its mark
    // like the two never begun.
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

// Stop, or Esc, while the batch hands events on before the second file: the
// first stays rewritten, the second is not begun.
TEST_F(BatchRewriteTest, AStopBetweenFilesEndsTheBatchBeforeTheNext) {
    const std::vector<std::string> paths = {Good("1.mp3"), Good("2.mp3"), Good("3.mp3")};
    List(paths);
    browser_.settings.removeItems = false;
    view_.onEvents = [&](int pump) {
        if (pump == 2) {
            browser_.StopBatch();
        }
    };

    browser_.RewriteChecked();

    EXPECT_TRUE(Rewritten(paths[0]));
    EXPECT_FALSE(Rewritten(paths[1]));
    EXPECT_FALSE(Rewritten(paths[2]));
    EXPECT_TRUE(view_.prompts.empty());
    EXPECT_EQ(view_.caption, "Canceled");
    // Number and bar both end at 1, the count of files finished, not at the second file where the
    // stop came.
    EXPECT_EQ(view_.runningNumbers.back(), "1");
    EXPECT_EQ(view_.progressPosition, 1);
    EXPECT_EQ(view_.items,
              (std::vector<Item>{{paths[0], false}, {paths[1], true}, {paths[2], true}}));
    EXPECT_TRUE(view_.CommandButtonsEnabled());
    // The next batch is not stopped by the last one's request.
    view_.onEvents = nullptr;
    browser_.RewriteChecked();
    EXPECT_TRUE(Rewritten(paths[2]));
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
            // Nothing has been removed at the first pump, so the indices are still those of the
            // listing: 0 first, 1 last, 2 lateChecked.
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
    // The three are first, lateChecked and dropped, one more than the two items checked at the
    // start.
    EXPECT_EQ(view_.progressSteps, 3);
    EXPECT_EQ(view_.runningNumbers.back(), "3");
}

TEST_F(BatchRewriteTest, UncheckingTheLastItemLeavesTheBarOneStepShort) {
    const std::vector<std::string> paths = {Good("a.mp3"), Good("b.mp3"), Good("c.mp3")};
    List(paths);
    view_.onEvents = [&](int pump) {
        if (pump == 1) {
            // The maximum was set to 3 at the start and is not lowered, while only two items are
            // reached.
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
        // Called at each of the three pumps: the inner call returns without a batch of its own,
        // and the close is refused for now but remembered.
        browser_.RewriteChecked();
        EXPECT_FALSE(browser_.CloseRequested());
        EXPECT_EQ(view_.closes, 0);
    };

    browser_.RewriteChecked();

    EXPECT_EQ(view_.pumps, 3);
    EXPECT_EQ(view_.beeps, 1);
    EXPECT_EQ(view_.buttonStates, (std::vector<bool>{false, true}));
    EXPECT_TRUE(view_.items.empty());
    // Three refused requests lead to one close, made once the batch is over.
    EXPECT_EQ(view_.closes, 1);
    EXPECT_EQ(view_.caption, "Rewriting: OK");
    // Closed once; the next batch does not close the window again.
    view_.onEvents = nullptr;
    browser_.RewriteChecked();
    EXPECT_EQ(view_.closes, 1);
    // With no batch running the window may close at once.
    EXPECT_TRUE(browser_.CloseRequested());
}

// A folder found by the Folder command and swapped for a link to another
// folder before the batch reaches it (one atomic exchange, as an attacker
// would do it): its files fail to open, and no file of the link's target is
// touched. Only items that a search found are opened this way.
TEST_F(BatchRewriteTest, AFolderSwappedForALinkAfterTheSearchIsRefused) {
    for (const char* folder : {"lib/sub", "elsewhere", "named"}) {
        std::filesystem::create_directories(dir_.Path(folder));
    }
    const std::string a = Good("lib/a.mp3");
    const std::string b = Good("lib/sub/b.mp3");
    // Has the same file name as lib/sub/b.mp3, so after the swap the listed path would lead here
    // if links were followed.
    const std::string targetB = Good("elsewhere/b.mp3");
    const std::string named = Good("named/c.mp3");
    // The target is relative to lib, and the link stays within lib when swapped, so it still leads
    // to elsewhere.
    std::filesystem::create_symlink("../elsewhere", dir_.Path("lib/decoy"));
    std::filesystem::create_symlink("../named", dir_.Path("lib/chosen"));
    browser_.settings.checkItems = true;
    browser_.settings.subFolders = true;
    browser_.FolderChosen(dir_.Path("lib"));
    // Listed by name, through a link: the user chose it.
    browser_.FilesChosen({dir_.Path("lib/chosen/c.mp3")});
    // The items are a, sub/b and chosen/c: the search itself went through neither link.
    ASSERT_EQ(view_.items.size(), 3u);
    FoundFiles found;
    std::vector<std::string> list;
    // Records the folders as they are before the swap, for the direct call at the end.
    SearchFolder(list, dir_.Path("lib"), true, &found);

    view_.onEvents = [this](int pump) {
        if (pump == 1) {
            // The exchange leaves no moment without a lib/sub, and it happens before the first
            // file is touched.
            ASSERT_EQ(::renameat2(AT_FDCWD, dir_.Path("lib/sub").c_str(), AT_FDCWD,
                                  dir_.Path("lib/decoy").c_str(), RENAME_EXCHANGE),
                      0);
        }
    };
    browser_.RewriteChecked();

    EXPECT_TRUE(Rewritten(a));
    EXPECT_TRUE(Rewritten(named));
    EXPECT_FALSE(Rewritten(targetB));
    // The folder that was searched now bears the name decoy; its file is left alone as well.
    EXPECT_FALSE(Rewritten(dir_.Path("lib/decoy/b.mp3")));
    ASSERT_EQ(view_.prompts.size(), 1u);
    EXPECT_EQ(view_.prompts[0].message, kCannotOpenMessage);
    AudioFile engine;
    // The prompt says only that the file cannot be opened, so a direct call on the same path shows
    // the exact reason.
    const RewriteResult result = RewriteOneFile(engine, b, browser_.settings.choices, &found);
    EXPECT_EQ(result.reason, HeldFolder::kLinkOnPathReason);
    EXPECT_FALSE(Rewritten(targetB));
}

} // namespace
