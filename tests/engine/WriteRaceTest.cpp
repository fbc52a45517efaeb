// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ErrorCodes.h"
#include "tests/engine/EngineFixture.h"

#include "engine/RegularFile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace velmora;

namespace {

using testsupport::ByteVector;
using testsupport::FrameSpec;
using testsupport::ReadFile;
using testsupport::StreamBuilder;

constexpr size_t kRaceFrameLength = 417;

ByteVector RaceStream(int frames, FrameSpec spec = {}) {
    return StreamBuilder().Frames(spec, frames).Id3v1().Bytes();
}

// Lets another program act on the file right after the save's first write,
// and counts the writes that reach the file.
struct AfterFirstWrite {
    explicit AfterFirstWrite(std::function<void()> act) {
        ChangeWriter::SetBetweenWritesForTesting([act = std::move(act)](size_t done) {
            if (done == 1) {
                act();
            }
        });
        RegularFile::SetWriteFunctionForTesting(
            [this](int fd, const void* data, size_t size, off_t at) {
                ++writes;
                return ::pwrite(fd, data, size, at);
            });
    }
    ~AfterFirstWrite() {
        ChangeWriter::SetBetweenWritesForTesting({});
        RegularFile::SetWriteFunctionForTesting({});
    }
    AfterFirstWrite(const AfterFirstWrite&) = delete;
    AfterFirstWrite& operator=(const AfterFirstWrite&) = delete;
    size_t writes = 0;
};

class WriteRaceTest : public EngineFixture {
  protected:
    // Loads path and sets the copyright bit in every frame of the image.
    void Prepare(const std::string& path) {
        ASSERT_TRUE(engine_.LoadFromFile(path, true));
        ASSERT_TRUE(engine_.ReadHeader());
        ASSERT_TRUE(engine_.SetCopyright(1));
        ASSERT_TRUE(engine_.WriteAllHeaders());
    }

    static bool LeasesWork(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDWR);
        const bool granted = ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
        ::close(fd);
        return granted;
    }
};

TEST_F(WriteRaceTest, AnotherProgramOpeningTheFileMidSaveGetsItBackUnchanged) {
    // More than one write's worth, so that the break is seen between writes.
    const ByteVector song = RaceStream(12000);
    const std::string path = dir_.Write("song.mp3", song);
    if (!LeasesWork(path)) {
        GTEST_SKIP() << "no write leases here";
    }
    Prepare(path);
    int opened = 0;
    AudioFile::SaveResult saved;
    {
        // The other program's open waits for the lease; O_NONBLOCK makes it
        // fail at once instead, and the break is asked for all the same.
        AfterFirstWrite other([&] {
            const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
            opened = fd >= 0 ? 0 : errno;
            if (fd >= 0) {
                ::close(fd);
            }
        });
        saved = engine_.Save(path);
        EXPECT_EQ(other.writes, 2U) << "one write out, then the same range put back";
    }
    EXPECT_TRUE(saved.leased);
    EXPECT_EQ(opened, EWOULDBLOCK);
    EXPECT_EQ(saved.state, SaveState::PutBack);
    EXPECT_EQ(engine_.ErrorCode(), ErrorCodes::kCannotWrite);
    EXPECT_EQ(engine_.ErrorReason(), AudioFile::kOpenedElsewhere);
    EXPECT_EQ(ReadFile(path), song);
    // The lease is gone with the save.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    ::close(fd);
}

// Without a lease (another program holds the file open) only the changed
// bytes go out, and a change by that program stops the save and is kept.
TEST_F(WriteRaceTest, WithoutALeaseAnotherProgramsChangeIsKeptAndReported) {
    constexpr int kFrames = 300;
    const ByteVector song = RaceStream(kFrames);
    FrameSpec lower;
    lower.bitrateIndex = 5;
    const ByteVector other = StreamBuilder().Frames(lower, 3).Bytes();
    struct OtherWrite {
        const char* what;
        // What the other program does through its descriptor, and what the
        // file must then hold.
        std::function<void(int fd)> act;
        std::function<ByteVector()> expected;
    };
    const ByteVector cutShort(song.begin(), song.begin() + 1000);
    ByteVector scribbled = song;
    scribbled[kRaceFrameLength * 2 + 100] = 'X';
    ByteVector copied = other;
    copied.resize(song.size());
    const OtherWrite otherWrites[] = {
        {"truncated", [](int fd) { ASSERT_EQ(::ftruncate(fd, 1000), 0); },
         [&] { return cutShort; }},
        {"written in place",
         [](int fd) { ASSERT_EQ(::pwrite(fd, "X", 1, kRaceFrameLength * 2 + 100), 1); },
         [&] { return scribbled; }},
        {"copied over",
         [&](int fd) {
             ASSERT_EQ(::ftruncate(fd, 0), 0);
             ASSERT_EQ(::pwrite(fd, copied.data(), copied.size(), 0),
                       static_cast<ssize_t>(copied.size()));
         },
         [&] { return copied; }},
    };
    for (const OtherWrite& c : otherWrites) {
        SCOPED_TRACE(c.what);
        const std::string path = dir_.Write("song.mp3", song);
        const int held = ::open(path.c_str(), O_RDWR);
        ASSERT_GE(held, 0);
        Prepare(path);
        AudioFile::SaveResult saved;
        size_t writes = 0;
        {
            AfterFirstWrite another([&] {
                // A clock tick later, as a real program's write comes, so
                // that the file's times move.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                c.act(held);
            });
            saved = engine_.Save(path);
            writes = another.writes;
        }
        ::close(held);
        EXPECT_FALSE(saved.leased);
        EXPECT_EQ(saved.state, SaveState::PutBack);
        EXPECT_EQ(engine_.ErrorReason(), AudioFile::kChangedOnDisk);
        EXPECT_EQ(ReadFile(path), c.expected()) << "never extended, nor the other's bytes undone";
        EXPECT_LE(writes, 2U) << "stopped at the first look after the change";
    }
}

// Another program renames a file over the one being saved (a rename breaks
// no lease): the name now holds that file, and the save is no success. The
// file written, still reached by a second link, gets its old bytes back.
TEST_F(WriteRaceTest, AFileRenamedOverTheOneBeingSavedFailsTheSaveAndKeepsBoth) {
    const ByteVector song = RaceStream(12000);
    FrameSpec lower;
    lower.bitrateIndex = 5;
    const ByteVector other = StreamBuilder().Frames(lower, 3).Bytes();
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "without a lease" : "under a lease");
        const std::string path = dir_.Write("song.mp3", song);
        const std::string link = dir_.Path("link.mp3");
        ::unlink(link.c_str());
        ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
        const std::string incoming = dir_.Write("incoming.mp3", other);
        const bool leases = !held && LeasesWork(path);
        const int holder = held ? ::open(path.c_str(), O_RDONLY) : -1;
        Prepare(path);
        AudioFile::SaveResult saved;
        {
            AfterFirstWrite another(
                [&] { ASSERT_EQ(::rename(incoming.c_str(), path.c_str()), 0); });
            saved = engine_.Save(path);
        }
        if (holder >= 0) {
            ::close(holder);
        }
        EXPECT_EQ(saved.leased, leases);
        EXPECT_EQ(saved.state, SaveState::PutBack);
        EXPECT_EQ(engine_.ErrorReason(), AudioFile::kChangedOnDisk);
        EXPECT_EQ(ReadFile(path), other);
        EXPECT_EQ(ReadFile(link), song);
    }
}

// Another program cuts the file short and makes it whole again, over and
// over, while it is read: a read that the cut reaches fails, and none ends
// the program (a mapping read past the file's end would, with SIGBUS).
TEST_F(WriteRaceTest, AFileCutShortWhileItIsReadFailsTheReadNeverTheProgram) {
    const ByteVector song = RaceStream(30000);
    const std::string path = dir_.Write("song.mp3", song);
    const pid_t cutter = ::fork();
    if (cutter == 0) {
        // Gone with the test, also when the test ends by a signal.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (;;) {
            ::truncate(path.c_str(), 4096);
            ::truncate(path.c_str(), static_cast<off_t>(song.size()));
        }
    }
    int loaded = 0;
    int whole = 0;
    int cut = 0;
    for (int i = 0; i < 200; ++i) {
        if (!engine_.LoadFromFile(path)) {
            continue;
        }
        ++loaded;
        // The file as it was at the load, or nothing.
        const auto size = static_cast<size_t>(engine_.FileStamp().size);
        const size_t read = engine_.ImageBytes().size();
        whole += read == size ? 1 : 0;
        cut += read == 0 && size > 0 ? 1 : 0;
    }
    ::kill(cutter, SIGKILL);
    ::waitpid(cutter, nullptr, 0);
    EXPECT_GT(loaded, 0);
    EXPECT_EQ(whole + cut, loaded) << "a read gave part of a file as if whole";
}

TEST_F(WriteRaceTest, WithoutALeaseEachChangedHeaderIsWrittenAlone) {
    const ByteVector song = RaceStream(50);
    const std::string path = dir_.Write("song.mp3", song);
    const int held = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    Prepare(path);
    size_t writes = 0;
    AudioFile::SaveResult saved;
    {
        AfterFirstWrite counter([] {});
        saved = engine_.Save(path);
        writes = counter.writes;
    }
    ::close(held);
    EXPECT_TRUE(saved.Saved());
    EXPECT_FALSE(saved.leased);
    EXPECT_EQ(writes, 50U);
    ByteVector expected = song;
    for (size_t at = 0; at < 50 * kRaceFrameLength; at += kRaceFrameLength) {
        expected[at + 3] |= 0x08;
    }
    EXPECT_EQ(ReadFile(path), expected);
}

} // namespace
