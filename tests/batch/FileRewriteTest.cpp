// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FileRewrite.h"

#include "engine/AudioFile.h"
#include "engine/ErrorCodes.h"
#include "engine/RegularFile.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>

using namespace velmora;

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Runs RewriteOneFile on small generated streams and compares the bytes on disk and the returned
// result with what the choices ask for. WriteStream and HeaderOffsets belong together: the first
// lays out a tag, kFrames equal frames and a closing tag, the second computes where those headers
// lie, and FlagsAt reads the flags there. A change to the layout in one needs the same change in
// the other. The failure tests look at the outcome, message, engine number and reason, and at
// whether the file kept its bytes.
constexpr int kFrames = 3;

FrameSpec PlainFrame() {
    return FrameSpec{};
}

// The four flag fields of a frame header: private, original, copyright, emphasis.
struct Flags {
    int privateBit, original, copyright, emphasis;
    bool operator==(const Flags&) const = default;
};

Flags FlagsAt(const ByteVector& bytes, size_t offset) {
    return {bytes[offset + 2] & 1, (bytes[offset + 3] >> 2) & 1, (bytes[offset + 3] >> 3) & 1,
            bytes[offset + 3] & 3};
}

std::ostream& operator<<(std::ostream& out, const Flags& f) {
    return out << "{" << f.privateBit << f.original << f.copyright << f.emphasis << "}";
}

class FileRewriteTest : public ::testing::Test {
  protected:
    std::string WriteStream(const std::string& name) {
        return dir_.Write(name,
                          StreamBuilder().Id3v2(20).Frames(PlainFrame(), kFrames).Id3v1().Bytes());
    }
    // Offsets of the frame headers written by WriteStream.
    std::vector<size_t> HeaderOffsets() const {
        const size_t length = MakeFrame(PlainFrame()).size();
        std::vector<size_t> offsets;
        for (int i = 0; i < kFrames; ++i) {
            // The ID3v2 tag takes 30 bytes, a 10-byte header and the 20 asked for. With frames of
            // 417 bytes the headers lie at 30, 447 and 864.
            offsets.push_back(30 + i * length);
        }
        return offsets;
    }

    TempDir dir_;
    AudioFile engine_;
};

TEST_F(FileRewriteTest, SetsTheSwitchedOnFlagsInEveryFrameOrInTheFirstOnly) {
    RewriteChoices choices;
    choices.setPrivate = true;
    choices.privateIndex = 1;
    choices.setCopyrighted = true;
    choices.copyrightedIndex = 1;
    choices.setEmphasis = true;
    choices.emphasisIndex = 3;
    choices.setOriginal = false; // switched off: its index is not written
    choices.originalIndex = 1;

    const std::string all = WriteStream("all.mp3");
    const std::string first = WriteStream("first.mp3");
    const ByteVector before = ReadFile(all);

    EXPECT_TRUE(RewriteOneFile(engine_, all, choices).ok());
    // The same choices serve both files; only this switch differs between the two calls.
    choices.firstFrameOnly = true;
    EXPECT_TRUE(RewriteOneFile(engine_, first, choices).ok());

    const ByteVector allBytes = ReadFile(all);
    const ByteVector firstBytes = ReadFile(first);
    ASSERT_EQ(allBytes.size(), before.size());
    // original stays 0 although its index is 1, because setOriginal is off.
    const Flags changed{1, 0, 1, 3};
    const Flags unchanged{0, 0, 0, 0};
    for (size_t i = 0; i < HeaderOffsets().size(); ++i) {
        const size_t at = HeaderOffsets()[i];
        EXPECT_EQ(FlagsAt(allBytes, at), changed) << "frame " << i;
        EXPECT_EQ(FlagsAt(firstBytes, at), i == 0 ? changed : unchanged) << "frame " << i;
    }
    // Nothing but the flag bits differs.
    ByteVector masked = allBytes;
    // Putting the two flag bytes back must give the old file again, which shows that tags, audio
    // data and the other header bytes were left alone.
    for (size_t at : HeaderOffsets()) {
        masked[at + 2] = before[at + 2];
        masked[at + 3] = before[at + 3];
    }
    EXPECT_EQ(masked, before);
}

TEST_F(FileRewriteTest, IndexOutOfRangeKeepsThatFlagAndTheFileCountsAsRewritten) {
    RewriteChoices choices;
    choices.setPrivate = true;
    choices.privateIndex = 2;
    choices.setEmphasis = true;
    choices.emphasisIndex = -1;
    choices.setCopyrighted = true;
    choices.copyrightedIndex = 1;
    const std::string path = WriteStream("a.mp3");

    const RewriteResult result = RewriteOneFile(engine_, path, choices);

    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(result.message.empty());
    EXPECT_FALSE(result.errorCode.has_value());
    EXPECT_EQ(FlagsAt(ReadFile(path), HeaderOffsets().back()), (Flags{0, 0, 1, 0}));
}

TEST_F(FileRewriteTest, EachFailureGivesItsMessageAndTheEngineNumberWhereTheEngineFailed) {
    const std::string fifo = dir_.Path("pipe.mp3");
    // Opening a FIFO for reading normally blocks until a writer appears, so the rewrite has to
    // recognise it or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir_.Path("folder.mp3"));
    // The second frame claims the reserved sampling rate: its length is unknown.
    FrameSpec bad = PlainFrame();
    // With no valid rate the length cannot be computed, so the builder is given one. The frame
    // before it is good, which lets the file pass as MPEG audio and fail only later in the walk.
    bad.rateIndex = 3;
    bad.length = 100;
    const std::string brokenStream =
        dir_.Write("broken.mp3", StreamBuilder().Frames(PlainFrame()).Frames(bad).Bytes());
    const ByteVector brokenBefore = ReadFile(brokenStream);
    WaveLayout pcm;
    pcm.formatTag = 1;

    // A UTF-16 text begins with what reads as an MPEG-1 Layer I header.
    ByteVector utf16{0xFF, 0xFE};
    for (const char c : std::string("A text, not audio; it must not be written into.")) {
        utf16.insert(utf16.end(), {static_cast<uint8_t>(c), 0});
    }
    const std::string text16 = dir_.Write("text16.mp3", utf16);

    // errorCode stays empty where the file could not be opened, as the engine then has no number
    // to give; reason carries the detail in words.
    struct Case {
        std::string path;
        RewriteOutcome outcome;
        const char* message;
        std::optional<int32_t> errorCode;
        std::string reason;
    };
    const Case cases[] = {
        {dir_.Path("missing.mp3"), RewriteOutcome::CannotOpen, kCannotOpenMessage, std::nullopt,
         "No such file or directory"},
        {fifo, RewriteOutcome::CannotOpen, kCannotOpenMessage, std::nullopt, "is a FIFO"},
        {dir_.Path("folder.mp3"), RewriteOutcome::CannotOpen, kCannotOpenMessage, std::nullopt,
         "is a folder"},
        {dir_.Write("text.mp3", StreamBuilder().Text("not audio at all").Bytes()),
         RewriteOutcome::NotSupported, kNotSupportedMessage, ErrorCodes::kNoFrameSync, "at byte 0"},
        {dir_.Write("pcm.wav", WaveFile(MakeFrame(PlainFrame()), pcm)),
         RewriteOutcome::NotSupported, kNotSupportedMessage, ErrorCodes::kWavePcm, ""},
        {text16, RewriteOutcome::NotSupported, kNotSupportedMessage, ErrorCodes::kNotMpegAudio,
         "no frame header at byte 136, where the first frame ends"},
        {brokenStream, RewriteOutcome::CannotRewrite, kCannotRewriteMessage, ErrorCodes::kBadRate,
         ""},
    };
    RewriteChoices choices;
    choices.setCopyrighted = true;
    choices.copyrightedIndex = 1;
    // All cases share one engine_, so an error number left over from one file would show up in the
    // next.
    for (const Case& c : cases) {
        const RewriteResult result = RewriteOneFile(engine_, c.path, choices);
        EXPECT_EQ(result.outcome, c.outcome) << c.path;
        EXPECT_EQ(result.message, c.message) << c.path;
        EXPECT_EQ(result.errorCode, c.errorCode) << c.path;
        EXPECT_EQ(result.reason, c.reason) << c.path;
    }
    EXPECT_EQ(ReadFile(brokenStream), brokenBefore) << "a failed walk must not reach the file";
    EXPECT_EQ(ReadFile(text16), utf16);
}

TEST_F(FileRewriteTest, FileThatCannotBeWrittenFailsWithTheEngineWriteNumber) {
    const std::string path = WriteStream("locked.mp3");
    const std::string quoted = "'" + path + "'";
    // The immutable flag stops root too, which permission bits would not. Setting it needs
    // privileges and a file system that supports it, hence the skip.
    if (std::system(("chattr +i " + quoted + " 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "chattr +i is not available on this file system";
    }
    RewriteChoices choices;
    choices.setCopyrighted = true;
    choices.copyrightedIndex = 1;
    const RewriteResult result = RewriteOneFile(engine_, path, choices);
    // Taken off before the checks, because an immutable file cannot be deleted and would keep the
    // temporary folder from being removed.
    std::system(("chattr -i " + quoted).c_str());

    EXPECT_EQ(result.outcome, RewriteOutcome::CannotRewrite);
    EXPECT_EQ(result.message, kCannotRewriteMessage);
    EXPECT_EQ(result.errorCode, ErrorCodes::kCannotWrite);
}

TEST_F(FileRewriteTest, LastWriteTimeIsPutBackToTheNanosecondOnlyWhenAsked) {
    // A time long past with an odd nanosecond part: a copy that keeps only whole seconds or
    // microseconds would differ from it.
    const timespec old{1000000000, 123456789};
    RewriteChoices choices;
    choices.setOriginal = true;
    choices.originalIndex = 1;
    for (const bool keep : {true, false}) {
        const std::string path = WriteStream(keep ? "keep.mp3" : "touch.mp3");
        const timespec stamps[2] = {old, old};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), stamps, 0), 0);
        choices.keepTimeStamps = keep;

        ASSERT_TRUE(RewriteOneFile(engine_, path, choices).ok());

        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        if (keep) {
            EXPECT_EQ(st.st_mtim.tv_sec, old.tv_sec);
            EXPECT_EQ(st.st_mtim.tv_nsec, old.tv_nsec);
        } else {
            EXPECT_GT(st.st_mtim.tv_sec, old.tv_sec);
        }
        // Proves that the file was really written; an untouched file would keep its time stamp as
        // well.
        EXPECT_EQ(FlagsAt(ReadFile(path), HeaderOffsets()[1]).original, 1);
    }
}

TEST_F(FileRewriteTest, AWriteThatFailsPartWaySaysWhatItLeftInTheFile) {
    // Every frame's header changes: 12000 frames need more than one write.
    const std::string path =
        dir_.Write("big.mp3", StreamBuilder().Frames(PlainFrame(), 12000).Bytes());
    const ByteVector before = ReadFile(path);
    RewriteChoices choices;
    choices.setCopyrighted = true;
    choices.copyrightedIndex = 1;
    struct Case {
        bool failPuttingBack;
        FileLeft left;
    };
    for (const Case& c :
         {Case{false, FileLeft::NotChanged}, Case{true, FileLeft::PartlyRewritten}}) {
        // The first write goes through, every later one fails.
        int writes = 0;
        RegularFile::SetWriteFunctionForTesting(
            [&writes, &c](int fd, const void* data, size_t size, off_t at) {
                // Write 1 goes through and write 2 fails in both cases. From write 3 on, when the
                // rewrite puts the old bytes back, writes succeed only if failPuttingBack is
                // false, so the file ends as it was or half changed.
                if (++writes == 1 || (!c.failPuttingBack && writes > 2)) {
                    return ::pwrite(fd, data, size, at);
                }
                errno = ENOSPC;
                return ssize_t{-1};
            });
        const RewriteResult result = RewriteOneFile(engine_, path, choices);
        // The function holds references to writes and c, so it must go before this round ends, and
        // the retry below needs real writes.
        RegularFile::SetWriteFunctionForTesting({});

        EXPECT_EQ(result.outcome, RewriteOutcome::CannotRewrite);
        EXPECT_EQ(result.left, c.left);
        EXPECT_EQ(result.reason, "No space left on device");
        EXPECT_EQ(ReadFile(path) == before, c.left == FileLeft::NotChanged);
        EXPECT_TRUE(RewriteOneFile(engine_, path, choices).ok());
        // Header of the last of the 12000 frames: the retry must get to the end even from a half
        // rewritten file.
        EXPECT_EQ(FlagsAt(ReadFile(path), 417 * 11999).copyright, 1);
        // The retry changed the file, so the next case needs the old bytes back under the same
        // path.
        ASSERT_TRUE(dir_.Write("big.mp3", before) == path);
    }
}

} // namespace
