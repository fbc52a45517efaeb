// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ErrorCodes.h"
#include "tests/engine/EngineFixture.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::ByteVector;
using testsupport::FrameSpec;
using testsupport::ReadFile;
using testsupport::StreamBuilder;

ByteVector Song() {
    return StreamBuilder().Id3v2(100).Frames(FrameSpec{}, 4).Lyrics3(200).Id3v1().Bytes();
}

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

    void ExpectLoadFails(const std::string& path, int32_t code) {
        SCOPED_TRACE(path);
        LoadAndMark();
        EXPECT_FALSE(engine_.LoadFromFile(path));
        EXPECT_EQ(engine_.ErrorCode(), code);
        EXPECT_FALSE(engine_.HasImage());
        EXPECT_TRUE(engine_.ImageBytes().empty());
        EXPECT_EQ(engine_.Header(), held_);
        EXPECT_TRUE(engine_.PrivateChanged());
    }

    FrameHeader::Bytes held_{};
};

TEST_F(FileTest, LoadTakesTheWholeFile) {
    ASSERT_TRUE(Load(Song()));
    EXPECT_TRUE(engine_.HasImage());
    EXPECT_EQ(Image(), Song());
    engine_.ReleaseImage();
    EXPECT_FALSE(engine_.HasImage());
    engine_.ReleaseImage();
    EXPECT_FALSE(engine_.HasImage());
}

TEST_F(FileTest, LoadRefusesWhatIsNotAReadableRegularFile) {
    ExpectLoadFails(dir_.Path("missing.mp3"), ErrorCodes::CannotOpen);
    ExpectLoadFails(dir_.Path(""), ErrorCodes::CannotOpen); // the folder itself

    // A FIFO without a writer would block a plain open; it must fail at once.
    const std::string fifo = dir_.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ExpectLoadFails(fifo, ErrorCodes::CannotOpen);

    // A device that never ends must not fill memory.
    ExpectLoadFails("/dev/zero", ErrorCodes::CannotOpen);

    if (::geteuid() != 0) {
        const std::string locked = dir_.Write("locked.mp3", Song());
        ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
        ExpectLoadFails(locked, ErrorCodes::CannotOpen);
    }
}

TEST_F(FileTest, LoadRefusesTwoGibibytes) {
    const std::string big = dir_.Write("big.mp3", {});
    const int fd = ::open(big.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const int result = ::ftruncate(fd, off_t{1} << 31);
    ::close(fd);
    if (result != 0) {
        GTEST_SKIP() << "the file system cannot hold a sparse 2 GiB file";
    }
    ExpectLoadFails(big, ErrorCodes::CannotRead);
}

TEST_F(FileTest, SaveWritesInPlaceAndSetsTheLength) {
    ASSERT_TRUE(Load(Song()));
    ASSERT_TRUE(engine_.ReadHeader());
    ASSERT_TRUE(engine_.SetCopyright(1));
    ASSERT_TRUE(engine_.WriteAllHeaders());
    const ByteVector image = Image();

    for (const ByteVector& before :
         {Song(), ByteVector(Song().size() + 999, 'z'), ByteVector(3, 'z')}) {
        const std::string target = dir_.Write("target.mp3", before);
        const std::string link = dir_.Path("link.mp3");
        ::unlink(link.c_str());
        ASSERT_EQ(::link(target.c_str(), link.c_str()), 0);
        struct stat old {};
        ASSERT_EQ(::stat(target.c_str(), &old), 0);

        ASSERT_TRUE(engine_.SaveToFile(target));
        EXPECT_EQ(ReadFile(target), image);
        struct stat now {};
        ASSERT_EQ(::stat(target.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, old.st_ino) << "the file keeps its inode";
        EXPECT_EQ(ReadFile(link), image) << "a hard link sees the new bytes";
    }
}

TEST_F(FileTest, SaveCreatesNothingAndKeepsTheImage) {
    ASSERT_TRUE(Load(Song()));
    const std::string fifo = dir_.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir_.Path("missing.mp3"), dir_.Path(""), fifo}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(engine_.SaveToFile(path));
        EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::CannotWrite);
        EXPECT_EQ(Image(), Song());
    }
    EXPECT_FALSE(Exists(dir_.Path("missing.mp3")));
}

TEST_F(FileTest, SaveThatCannotResizeKeepsTheImageForAnotherTry) {
    // A file size limit makes growing the file fail, for root as well.
    ASSERT_TRUE(Load(Song()));
    const std::string target = dir_.Write("short.mp3", ByteVector(10, 'z'));
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 100;
    const sighandler_t oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = engine_.SaveToFile(target);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::CannotWrite);
    EXPECT_EQ(Image(), Song());
    EXPECT_TRUE(engine_.SaveToFile(target));
    EXPECT_EQ(ReadFile(target), Song());
}

TEST_F(FileTest, OnlyTheFlagBitsChangeOnDisk) {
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
    ASSERT_TRUE(engine_.SaveToFile(path_));

    ByteVector expected = file;
    for (size_t at : {110, 110 + 417, 110 + 834, 110 + 834 + 418}) {
        expected[at + 3] |= 0x08 | 0x01; // copyright, emphasis 50/15
    }
    EXPECT_EQ(ReadFile(path_), expected);
}

TEST_F(FileTest, OperationsNeedingAnImageFailWithoutOne) {
    struct Operation {
        const char* what;
        bool (AudioFile::*run)();
    };
    const Operation operations[] = {
        {"LocateFirstFrame", &AudioFile::LocateFirstFrame},
        {"ReadHeader", &AudioFile::ReadHeader},
        {"WriteFirstHeader", &AudioFile::WriteFirstHeader},
        {"WriteAllHeaders", &AudioFile::WriteAllHeaders},
    };
    ASSERT_TRUE(engine_.SetCopyright(1)); // setters need no image
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.what);
        EXPECT_FALSE((engine_.*op.run)());
        EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::NoImage);
        EXPECT_TRUE(engine_.CopyrightChanged());
    }
    const std::string target = dir_.Write("target.mp3", Song());
    EXPECT_FALSE(engine_.SaveToFile(target));
    EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::NoImage);
    EXPECT_EQ(ReadFile(target), Song());
}

} // namespace
