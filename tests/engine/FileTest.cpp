// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ErrorCodes.h"
#include "tests/engine/EngineFixture.h"

#include "engine/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace velmora;

namespace {

using testsupport::ByteVector;
using testsupport::FrameSpec;
using testsupport::ReadFile;
using testsupport::StreamBuilder;

// Runs the engine against real files in a temporary folder and checks which bytes, error codes and
// reasons come out of loading and saving. Most tests build a stream, write it to disk, load it,
// read the header, set flags, write headers into the image and then save; the file on disk is
// compared byte for byte with what is expected. The interference functions change the file between
// load and save, while WriteRecorder and FailingDisk replace the write function that RegularFile
// uses. That function is shared state, so only one of the two may be installed at a time, and each
// removes itself when it is destroyed.
ByteVector Song() {
    return StreamBuilder().Id3v2(100).Frames(FrameSpec{}, 4).Lyrics3(200).Id3v1().Bytes();
}

// Uses lstat, so a symbolic link counts as existing even when its target is missing. Any lstat
// failure counts as not existing.
bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

class FileTest : public EngineFixture {
  protected:
    // Loads a good file and sets a marker, so that a failure can show it
    // keeps Header and the markers but not the image.
    void LoadAndMark() {
        ASSERT_TRUE(Load(Song()));
        ASSERT_TRUE(engine_.ReadHeader());
        ASSERT_TRUE(engine_.SetPrivate(1));
        held_ = engine_.Header();
    }

    // Loads a good song before each attempt, so the empty image seen afterwards is the result of
    // the failed load and not of a fresh engine. That load rewrites audio.mp3 in the same folder,
    // so the path under test needs another name.
    void ExpectLoadFails(const std::string& path, int32_t code, const std::string& reason) {
        SCOPED_TRACE(path);
        LoadAndMark();
        EXPECT_FALSE(engine_.LoadFromFile(path));
        EXPECT_EQ(engine_.ErrorCode(), code);
        EXPECT_EQ(engine_.ErrorReason(), reason);
        EXPECT_FALSE(engine_.HasImage());
        EXPECT_TRUE(engine_.ImageBytes().empty());
        EXPECT_EQ(engine_.Header(), held_);
        EXPECT_TRUE(engine_.PrivateChanged());
    }

    // Header bytes taken by LoadAndMark from the good file, compared again after the failed load.
    FrameHeader::Bytes held_{};
};

TEST_F(FileTest, LoadTakesTheWholeFile) {
    ASSERT_TRUE(Load(Song()));
    EXPECT_TRUE(engine_.HasImage());
    EXPECT_EQ(Image(), Song());
    engine_.ReleaseImage();
    EXPECT_FALSE(engine_.HasImage());
    // A second release with no image left must be harmless.
    engine_.ReleaseImage();
    EXPECT_FALSE(engine_.HasImage());
}

TEST_F(FileTest, LoadRefusesWhatIsNotAReadableRegularFile) {
    ExpectLoadFails(dir_.Path("missing.mp3"), ErrorCodes::kCannotOpen, "No such file or directory");
    ExpectLoadFails(dir_.Path(""), ErrorCodes::kCannotOpen, "is a folder");

    // A FIFO without a writer would block a plain open; it must fail at once.
    const std::string fifo = dir_.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ExpectLoadFails(fifo, ErrorCodes::kCannotOpen, "is a FIFO");

    // A device that never ends must not fill memory.
    ExpectLoadFails("/dev/zero", ErrorCodes::kCannotOpen, "is a device");

    // Root may open a file whatever its mode, so the refusal can only be seen as another user.
    if (::geteuid() != 0) {
        const std::string locked = dir_.Write("locked.mp3", Song());
        ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
        ExpectLoadFails(locked, ErrorCodes::kCannotOpen, "Permission denied");
    }
}

TEST_F(FileTest, LoadRefusesTwoGibibytes) {
    const std::string big = dir_.Write("big.mp3", {});
    const int fd = ::open(big.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // 1 << 31 is 2147483648, one more than an int32_t can hold, and the shift is done in off_t
    // because it would not fit an int. Extending with ftruncate stores no data, so the file takes
    // next to no disk space. The result is kept until the descriptor is closed, so that skipping
    // the test does not leak it.
    const int result = ::ftruncate(fd, off_t{1} << 31);
    ::close(fd);
    if (result != 0) {
        GTEST_SKIP() << "the file system cannot hold a sparse 2 GiB file";
    }
    ExpectLoadFails(big, ErrorCodes::kCannotRead, "2 GiB or larger");
}

// Every write that reaches the file, by offset and size.
struct WriteRecorder {
    WriteRecorder() {
        // The lambda holds this, so the recorder must stay in place while it is installed, and the
        // destructor has to take the function out again.
        RegularFile::SetWriteFunctionForTesting(
            [this](int fd, const void* data, size_t size, off_t at) {
                writes.emplace_back(at, size);
                return ::pwrite(fd, data, size, at);
            });
    }
    ~WriteRecorder() { RegularFile::SetWriteFunctionForTesting({}); }
    std::vector<std::pair<off_t, size_t>> writes;
};

TEST_F(FileTest, SaveWritesOnlyTheChangedBytesInPlace) {
    const ByteVector song = Song();
    for (const bool allFrames : {false, true}) {
        SCOPED_TRACE(allFrames ? "all frames" : "first frame");
        const std::string target = dir_.Write("target.mp3", song);
        // The link from the first round is still there in the second, and link() fails on an
        // existing name, so it is removed first. In the first round that removal finds nothing,
        // which does not matter.
        const std::string link = dir_.Path("link.mp3");
        ::unlink(link.c_str());
        ASSERT_EQ(::link(target.c_str(), link.c_str()), 0);
        struct stat old {};
        ASSERT_EQ(::stat(target.c_str(), &old), 0);

        ASSERT_TRUE(engine_.LoadFromFile(target, true));
        ASSERT_TRUE(engine_.ReadHeader());
        ASSERT_TRUE(engine_.SetCopyright(1));
        ASSERT_TRUE(allFrames ? engine_.WriteAllHeaders() : engine_.WriteFirstHeader());
        WriteRecorder recorder;
        ASSERT_TRUE(engine_.Save(target).Saved());

        // The four headers lie close together: one write from the first
        // header's start to the last one's end, or the first header alone.
        const std::pair<off_t, size_t> expected{110, allFrames ? 3 * 417 + 4 : 4};
        EXPECT_EQ(recorder.writes, (std::vector<std::pair<off_t, size_t>>{expected}));
        EXPECT_EQ(ReadFile(target), Image());
        struct stat now {};
        ASSERT_EQ(::stat(target.c_str(), &now), 0);
        // An unchanged inode shows that the save wrote into the file instead of renaming a new one
        // over it.
        EXPECT_EQ(now.st_ino, old.st_ino) << "the file keeps its inode";
        EXPECT_EQ(now.st_size, old.st_size);
        EXPECT_EQ(ReadFile(link), Image()) << "a hard link sees the new bytes";
    }
}

TEST_F(FileTest, SaveCreatesNothingAndKeepsTheImage) {
    ASSERT_TRUE(Load(Song()));
    const std::string fifo = dir_.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A missing file, the folder itself and a FIFO nobody reads, where a plain open for writing
    // would block.
    for (const std::string& path : {dir_.Path("missing.mp3"), dir_.Path(""), fifo}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(engine_.Save(path).Saved());
        EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::kCannotWrite);
        EXPECT_EQ(Image(), Song());
    }
    EXPECT_FALSE(Exists(dir_.Path("missing.mp3")));
}

// Another program (or user) acts on the file between the load and the save.
struct Interference {
    const char* what;
    void (*act)(const std::string& path, const std::string& other);
};

void Append(const std::string& path, const std::string&) {
    std::ofstream(path, std::ios::app) << "appended by another writer";
}
void Empty(const std::string& path, const std::string&) {
    std::ofstream(path, std::ios::trunc).flush();
}
// Renames a copy because rename uses up its source, and the other file must remain to be compared
// afterwards. The path then leads to a different inode.
void RenameOver(const std::string& path, const std::string& other) {
    const std::string copy = other + ".copy";
    std::filesystem::copy_file(other, copy);
    std::filesystem::rename(copy, path);
}
// A save that followed the link would write into the other file.
void SwapForLink(const std::string& path, const std::string& other) {
    std::filesystem::remove(path);
    std::filesystem::create_symlink(other, path);
}
void CopyOver(const std::string& path, const std::string& other) {
    std::filesystem::copy_file(other, path, std::filesystem::copy_options::overwrite_existing);
}
// Same size, and the last-write time put back: only the status-change time tells.
void RewriteKeepingTime(const std::string& path, const std::string&) {
    // Taken before the file is read, since reading may move the access time.
    struct stat old {};
    ::stat(path.c_str(), &old);
    ByteVector bytes = ReadFile(path);
    bytes[0] ^= 0xFF;
    // Opening with both in and out keeps the existing content, where out alone would empty the
    // file. The stream is a temporary, closed at the end of this statement, so its write lands
    // before the times are put back.
    std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out)
        .write(reinterpret_cast<const char*>(bytes.data()), 1);
    // utimensat expects the access time first, then the modification time. The call itself moves
    // the status-change time, which cannot be set back this way.
    const timespec times[2] = {old.st_atim, old.st_mtim};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST_F(FileTest, NothingIsWrittenIntoAFileChangedOrSwappedSinceTheLoad) {
    const Interference interferences[] = {
        {"appended", Append},         {"emptied", Empty},
        {"renamed over", RenameOver}, {"swapped for a link", SwapForLink},
        {"copied over", CopyOver},    {"rewritten, time kept", RewriteKeepingTime},
    };
    const ByteVector other = StreamBuilder().Frames(FrameSpec{}, 7).Bytes();
    for (const bool forWriting : {true, false}) {
        for (const Interference& interference : interferences) {
            SCOPED_TRACE(std::string(interference.what) + (forWriting ? ", read-write" : ""));
            const std::string path = dir_.Write("song.mp3", Song());
            const std::string victim = dir_.Write("victim.mp3", other);
            ASSERT_TRUE(engine_.LoadFromFile(path, forWriting));
            ASSERT_TRUE(engine_.ReadHeader());
            ASSERT_TRUE(engine_.SetCopyright(1));
            ASSERT_TRUE(engine_.WriteAllHeaders());
            interference.act(path, victim);
            // Read after the interference, so it holds what the other program left; for the
            // swapped link these are the victim's bytes.
            const ByteVector left = ReadFile(path);

            EXPECT_EQ(engine_.Save(path).state, SaveState::Untouched);
            EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::kCannotWrite);
            EXPECT_EQ(engine_.ErrorReason(), "changed on disk while being rewritten");
            EXPECT_EQ(ReadFile(path), left);
            EXPECT_EQ(ReadFile(victim), other);
            // Clears the name, which may be a link to the victim by now, so that the next round
            // starts with a new file.
            std::filesystem::remove(path);
        }
    }
}

// Once `allowed` bytes went out, the next write puts half of its bytes into
// the file and then fails for want of space; later writes (putting bytes
// back) fail too when failPuttingBack is set.
struct FailingDisk {
    FailingDisk(size_t allowed, bool failPuttingBack) {
        RegularFile::SetWriteFunctionForTesting(
            [this, allowed, failPuttingBack](int fd, const void* data, size_t size, off_t at) {
                // Only writes that fit as a whole within the allowance are counted. With an
                // allowance of 0 the very first write is already cut in half.
                if (stage == Stage::Writing && written + size <= allowed) {
                    written += size;
                    return ::pwrite(fd, data, size, at);
                }
                if (stage == Stage::Writing) {
                    stage = Stage::HalfWritten;
                    // Returns a short count, which is no error for pwrite; the failure comes with
                    // the next call.
                    return ::pwrite(fd, data, size / 2, at);
                }
                // The call after the half write always fails. From then on the stage is Failed,
                // and calls reach the file again unless failPuttingBack is set.
                if (stage == Stage::HalfWritten || failPuttingBack) {
                    stage = Stage::Failed;
                    errno = ENOSPC;
                    // The type is spelled out because all returns of the lambda must deduce the
                    // same one, and pwrite returns ssize_t.
                    return ssize_t{-1};
                }
                return ::pwrite(fd, data, size, at);
            });
    }
    ~FailingDisk() { RegularFile::SetWriteFunctionForTesting({}); }
    enum class Stage { Writing, HalfWritten, Failed };
    Stage stage = Stage::Writing;
    size_t written = 0;
};

TEST_F(FileTest, SaveThatFailsPartWayPutsBackWhatItChanged) {
    // More than one write's worth of frames, so the failure comes part-way.
    const ByteVector song = StreamBuilder().Frames(FrameSpec{}, 12000).Id3v1().Bytes();
    ByteVector complete = song;
    for (size_t at = 0; at + 4 <= song.size() - 128; at += 417) {
        complete[at + 3] |= 0x08;
    }
    struct Case {
        size_t allowed;
        bool failPuttingBack;
        bool partly;
    };
    // The 4 MiB allowance, 4194304 bytes, is less than the 5004000 bytes of audio, so the disk
    // fills before the last header is reached.
    for (const Case c :
         {Case{0, false, false}, Case{4 << 20, false, false}, Case{4 << 20, true, true}}) {
        SCOPED_TRACE(c.allowed);
        const std::string path = dir_.Write("song.mp3", song);
        ASSERT_TRUE(engine_.LoadFromFile(path, true));
        ASSERT_TRUE(engine_.ReadHeader());
        ASSERT_TRUE(engine_.SetCopyright(1));
        ASSERT_TRUE(engine_.WriteAllHeaders());
        SaveState left = SaveState::Complete;
        {
            // The inner block removes the failing write function before the file is checked and
            // the rewrite is run again.
            FailingDisk disk(c.allowed, c.failPuttingBack);
            left = engine_.Save(path).state;
        }
        EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::kCannotWrite);
        EXPECT_EQ(engine_.ErrorReason(), "No space left on device");
        EXPECT_EQ(left, c.partly ? SaveState::Partly : SaveState::PutBack);
        if (!c.partly) {
            EXPECT_EQ(ReadFile(path), song);
        } else {
            EXPECT_NE(ReadFile(path), song);
        }
        // The same rewrite run again completes the file.
        ASSERT_TRUE(engine_.LoadFromFile(path, true));
        ASSERT_TRUE(engine_.ReadHeader());
        ASSERT_TRUE(engine_.SetCopyright(1));
        ASSERT_TRUE(engine_.WriteAllHeaders());
        ASSERT_TRUE(engine_.Save(path).Saved());
        EXPECT_EQ(ReadFile(path), complete);
    }
}

TEST_F(FileTest, ReadsOnlyWhatTheOperationNeeds) {
    // A large tag in front and 20 MB of audio: showing and a first-frame
    // write read the ends of the file, the all-frames write the audio once.
    const ByteVector song =
        StreamBuilder().Id3v2(300000).Frames(FrameSpec{}, 50000).Id3v1().Bytes();
    const std::string path = dir_.Write("big.mp3", song);
    // Linux counts in rchar the bytes this process got from read calls, cached or not. The result
    // is -1 when the file or the key is missing.
    const auto bytesRead = [] {
        std::ifstream io("/proc/self/io");
        std::string key;
        int64_t value = 0;
        while (io >> key >> value) {
            if (key == "rchar:") {
                return value;
            }
        }
        return int64_t{-1};
    };
    int64_t before = bytesRead();
    ASSERT_TRUE(engine_.LoadFromFile(path, true));
    ASSERT_TRUE(engine_.ReadHeader());
    ASSERT_TRUE(engine_.SetPrivate(1));
    ASSERT_TRUE(engine_.WriteFirstHeader());
    ASSERT_TRUE(engine_.Save(path).Saved());
    // 32 KiB is far less than the 300000-byte tag, so reading the tag through would exceed it.
    EXPECT_LT(bytesRead() - before, 32 * 1024);

    before = bytesRead();
    ASSERT_TRUE(engine_.LoadFromFile(path, true));
    ASSERT_TRUE(engine_.ReadHeader());
    ASSERT_TRUE(engine_.SetPrivate(0));
    ASSERT_TRUE(engine_.WriteAllHeaders());
    ASSERT_TRUE(engine_.Save(path).Saved());
    // The file has 21150138 bytes and the limit is 20882906, just above the 20850000 bytes of
    // audio. Reading the audio twice, or the tag as well, would go over it.
    EXPECT_LT(bytesRead() - before, static_cast<int64_t>(song.size()) - 300000 + 32 * 1024);
    // Clearing the private bit in all frames also undoes the first save, so the file is back to
    // its original bytes.
    EXPECT_EQ(ReadFile(path), song);
}

TEST_F(FileTest, AFileThatShrinksAfterTheLoadFailsWhereItsBytesAreMissing) {
    const std::string path = dir_.Write("song.mp3", Song());
    ASSERT_TRUE(engine_.LoadFromFile(path));
    // Byte 50 lies inside the 110-byte tag, so the first frame, at 110, is gone although the load
    // succeeded with the old length.
    ASSERT_EQ(::truncate(path.c_str(), 50), 0);
    EXPECT_FALSE(engine_.ReadHeader());
    EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::kCannotRead);
    EXPECT_EQ(engine_.ErrorReason(), "the file ended before its length");
}

TEST_F(FileTest, OnlyTheFlagBitsChangeOnDisk) {
    // This frame differs from its neighbours in its original flag, which must survive, and in its
    // padding byte, which makes it 418 bytes long.
    FrameSpec second;
    second.original = 1;
    second.padding = true;
    const ByteVector file = StreamBuilder()
                                .Id3v2(100)
                                .Frames(FrameSpec{}, 2)
                                .Frames(second)
                                .Frames(FrameSpec{})
                                .Lyrics3(200)
                                .Id3v1()
                                .Bytes();
    ASSERT_TRUE(Load(file));
    ASSERT_TRUE(engine_.ReadHeader());
    ASSERT_TRUE(engine_.SetCopyright(1));
    ASSERT_TRUE(engine_.SetEmphasis(1));
    ASSERT_TRUE(engine_.WriteAllHeaders());
    // The file was loaded without asking for write access, and saving to it must work all the
    // same.
    ASSERT_TRUE(engine_.Save(path_).Saved());

    ByteVector expected = file;
    // The headers start at 110, 527, 944 and 1362; the last step is 418 because the third frame is
    // padded.
    for (size_t at : {110, 110 + 417, 110 + 834, 110 + 834 + 418}) {
        expected[at + 3] |= 0x08 | 0x01; // copyright, emphasis 50/15
    }
    EXPECT_EQ(ReadFile(path_), expected);
}

TEST_F(FileTest, OperationsNeedingAnImageFailWithoutOne) {
    struct Operation {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        bool (*run)(AudioFile&);
    };
    const Operation operations[] = {
        {"LocateFirstFrame", [](AudioFile& e) { return e.LocateFirstFrame(); }},
        {"ReadHeader", [](AudioFile& e) { return e.ReadHeader(); }},
        {"WriteFirstHeader", [](AudioFile& e) { return e.WriteFirstHeader(); }},
        {"WriteAllHeaders", [](AudioFile& e) { return e.WriteAllHeaders(); }},
    };
    ASSERT_TRUE(engine_.SetCopyright(1)); // setters need no image
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.what);
        EXPECT_FALSE(op.run(engine_));
        EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::kNoImage);
        EXPECT_TRUE(engine_.CopyrightChanged());
    }
    const std::string target = dir_.Write("target.mp3", Song());
    EXPECT_FALSE(engine_.Save(target).Saved());
    EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::kNoImage);
    // A save without an image must leave an existing target as it was, not emptied.
    EXPECT_EQ(ReadFile(target), Song());
}

} // namespace
