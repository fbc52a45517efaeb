// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FileSurvey.h"
#include "batch/FileInspector.h"

#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

using namespace velmora;
using namespace testsupport;

namespace {

// A frame holding an encoder's "Info" tag, as lame writes first, without
// the LAME part and its checksums.
ByteVector InfoFrame(const FrameSpec& spec) {
    // Checks what is learned about a stream at two depths, flags only and whole, first through
    // FileInspector directly and then through FileSurvey, which reads in a thread of its own. The
    // inspector tests write generated streams to disk and compare the texts shown in the list. The
    // survey tests hand paths over with Read; the survey's callback sets waiting_ under mutex_,
    // and Take wakes up and collects the findings. The order of the findings matters: flags of the
    // files come first, whole reads after them.
    ByteVector frame = MakeFrame(spec);
    // The 4-byte header is kept and the rest zeroed. The tag name goes to byte 36, after the
    // header and the 32 bytes of side information of an MPEG-1 frame that is not mono.
    std::fill(frame.begin() + 4, frame.end(), 0);
    std::memcpy(frame.data() + 36, "Info", 4);
    return frame;
}

TEST(FileInspectorTest, ReadsTheFlagsPlayersSeeAndWhatIsWrongWithTheStream) {
    TempDir dir;
    const FrameSpec plain = WithFlags(0, 1, 0, 0);
    const int32_t frame = static_cast<int32_t>(MakeFrame(plain).size());
    FrameSpec reserved = plain;
    reserved.bitrateIndex = 15;
    // Bitrate index 15 gives no length to compute, so it is set by hand to that of the other
    // frames.
    reserved.length = 417;
    FrameSpec protectedFrame = plain;
    protectedFrame.crc = true; // its stored CRC is not the one its bits give

    const struct {
        const char* name;
        ByteVector bytes;
        const char* privateText; // as the list shows the private flag
        const char* health;
        FlagValues first;
    } cases[] = {
        {"plain", StreamBuilder().Frames(plain, 4).Bytes(), "No", "OK", {0, 1, 0, 0}},
        {"a tag frame first: players see the frame after it",
         StreamBuilder()
             .Raw(InfoFrame(WithFlags(0, 0, 0, 0)))
             .Frames(WithFlags(1, 1, 1, 1), 3)
             .Id3v1()
             .Bytes(),
         "Yes",
         "OK",
         {0, 0, 0, 0}},
        {"only the first frame private",
         StreamBuilder().Frames(WithFlags(1, 1, 0, 0)).Frames(plain, 3).Bytes(),
         "Yes, mixed",
         "mixed flags",
         {1, 1, 0, 0}},
        {"bad checksums",
         StreamBuilder().Frames(protectedFrame, 3).Bytes(),
         "No",
         "bad checksums",
         {0, 1, 0, 0}},
        {"cut short",
         StreamBuilder().Frames(plain, 3).Raw({0xFF, 0xFB}).Bytes(),
         "No",
         "cut short at byte 1251",
         {0, 1, 0, 0}},
        {"junk between frames",
         StreamBuilder().Frames(plain, 2).Text("junk").Frames(plain, 2).Bytes(),
         "No",
         "1 gap at byte 834",
         {0, 1, 0, 0}},
        {"junk twice, then up to the end",
         StreamBuilder()
             .Frames(plain, 3)
             .Text("junk")
             .Frames(plain, 3)
             .Text("junk")
             .Frames(plain, 3)
             .Text("junk to the end")
             .Bytes(),
         "No",
         "2 gaps, the first at byte 1251, breaks at byte 3761",
         {0, 1, 0, 0}},
        {"junk before the first frame",
         StreamBuilder().Text("junk").Frames(plain, 3).Bytes(),
         "No",
         "1 gap at byte 0",
         {0, 1, 0, 0}},
        {"no frame sync",
         StreamBuilder().Text("no audio in here at all").Bytes(),
         "",
         "not MPEG",
         {}},
        {"a reserved bitrate",
         StreamBuilder().Frames(reserved, 3).Bytes(),
         "",
         "not MPEG",
         {0, 1, 0, 0}},
    };
    // The offsets in the texts rest on this length. In "junk twice" the first gap is at 3 * 417 =
    // 1251, the second at 1251 + 4 + 1251 = 2506, and the last frames end at 2510 + 1251 = 3761.
    ASSERT_EQ(frame, 417);
    FileInspector inspector;
    // The stop flag of ReadWhole; left false, it lets the read run to the end.
    const std::atomic<bool> go = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is written again in each round, so facts kept from the last file under
        // this path would show as a mismatch.
        const std::string path = dir.Write("song.mp3", c.bytes);

        const FileFacts flags = inspector.ReadFlags(path);
        const std::optional<FileFacts> whole = inspector.ReadWhole(path, go);

        ASSERT_TRUE(whole.has_value());
        EXPECT_EQ(FlagText(*whole, FlagField::Private), c.privateText);
        EXPECT_EQ(HealthText(*whole), c.health);
        // The first frame's flags and the two depths are compared only for readable files. For a
        // stream that starts with a tag frame, first holds the tag frame's flags while the shown
        // text comes from the frames after it.
        if (whole->Readable()) {
            EXPECT_EQ(whole->first, c.first);
            EXPECT_EQ(flags.depth, FileFacts::Depth::Flags);
            EXPECT_EQ(flags.seen, whole->seen);
            // The flags alone tell nothing of the stream yet.
            EXPECT_EQ(HealthText(flags), "");
        }
    }

    const FileFacts missing = inspector.ReadFlags(dir.Path("gone.mp3"));
    EXPECT_EQ(HealthText(missing), "cannot open: No such file or directory");
    EXPECT_EQ(FlagText(missing, FlagField::Emphasis), "");
}

TEST(FileInspectorTest, AWholeReadStopsWhenAsked) {
    TempDir dir;
    const std::string path =
        dir.Write("long.mp3", StreamBuilder().Frames(FrameSpec{}, 6000).Bytes());
    FileInspector inspector;
    // Set before the read begins, so the result does not depend on timing: no facts come back, not
    // even partial ones.
    const std::atomic<bool> stop = true;
    EXPECT_FALSE(inspector.ReadWhole(path, stop).has_value());
}

// Collects what the survey finds, waiting for the thread to report.
class SurveyTest : public ::testing::Test {
  protected:
    // Waits until count findings were taken, or a generous while has passed.
    std::vector<FileFinding> Take(size_t count) {
        // May return more than count, since one report can cover several findings. After 20
        // seconds without a report it returns what it has, so a stuck survey fails the size check
        // instead of hanging the test.
        std::vector<FileFinding> all;
        std::unique_lock lock(mutex_);
        while (all.size() < count) {
            if (!told_.wait_for(lock, std::chrono::seconds(20), [this] { return waiting_; })) {
                break;
            }
            // Cleared before the findings are taken: a report that arrives meanwhile sets it again
            // and the next wait returns at once. Cleared afterwards, that report would be lost.
            waiting_ = false;
            // The callback needs this mutex, so it is released while the findings are fetched.
            lock.unlock();
            for (FileFinding& finding : survey_.TakeFindings()) {
                all.push_back(std::move(finding));
            }
            lock.lock();
        }
        return all;
    }

    TempDir dir_;
    std::mutex mutex_;
    std::condition_variable told_;
    bool waiting_ = false;
    // Declared last, so it is built after and destroyed before the mutex, the condition and the
    // flag that its callback uses.
    FileSurvey survey_{[this] {
        const std::lock_guard lock(mutex_);
        waiting_ = true;
        told_.notify_all();
    }};
};

TEST_F(SurveyTest, EveryFilesFlagsComeBeforeAnyWholeStream) {
    std::vector<std::string> paths;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        paths.push_back(dir_.Write(name, StreamBuilder().Frames(FrameSpec{}, 3).Bytes()));
    }
    const std::string text = dir_.Write("text.mp3", StreamBuilder().Text("no audio").Bytes());
    survey_.Read({paths[0], text, paths[1], paths[2]});

    // Four findings with flags and three whole ones, since text.mp3 holds no audio and gets no
    // second read.
    const std::vector<FileFinding> found = Take(7);

    ASSERT_EQ(found.size(), 7u);
    const std::vector<std::string> order{paths[0], text,     paths[1], paths[2],
                                         paths[0], paths[1], paths[2]};
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].path, order[i]) << i;
        // A file that cannot be read is not read whole.
        EXPECT_EQ(found[i].facts.depth, i < 4 ? FileFacts::Depth::Flags : FileFacts::Depth::Whole)
            << i;
    }
}

TEST_F(SurveyTest, APausedSurveyReadsNothingUntilResumedAndForgetsWhatLeftTheList) {
    const std::string kept = dir_.Write("kept.mp3", StreamBuilder().Frames(FrameSpec{}, 3).Bytes());
    const std::string gone = dir_.Write("gone.mp3", StreamBuilder().Frames(FrameSpec{}, 3).Bytes());
    // Paused before the paths are handed over, so that gone.mp3 is certain to be still unread when
    // it is forgotten.
    survey_.Pause();
    survey_.Read({gone, kept});
    survey_.Forget({gone});
    EXPECT_TRUE(survey_.TakeFindings().empty());

    survey_.Resume();
    // One finding for the flags and one for the whole stream, both of kept.mp3.
    const std::vector<FileFinding> found = Take(2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, kept);
    EXPECT_EQ(found[1].path, kept);

    // Cleared, it starts afresh.
    survey_.Clear();
    // gone.mp3 was only forgotten, not deleted, so handing it over again brings its two findings.
    survey_.Read({gone});
    EXPECT_EQ(Take(2).size(), 2u);
}

} // namespace
