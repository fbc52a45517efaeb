// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;

namespace fs = std::filesystem;

namespace {

class FileAccessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("velmora-fa-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        file_ = (dir_ / "a.mp3").string();
        std::ofstream(file_) << "abc";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string file_;
};

TEST_F(FileAccessTest, OnlyRegularFilesPassTheOpenTestWithoutBlocking) {
    const std::string fifo = (dir_ / "pipe.mp3").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_TRUE(ReadFileTimes(file_).has_value());
    EXPECT_FALSE(ReadFileTimes((dir_ / "missing.mp3").string()).has_value());
    EXPECT_FALSE(ReadFileTimes(dir_.string()).has_value());
    EXPECT_FALSE(ReadFileTimes(fifo).has_value()); // must return at once, not wait for a writer
    EXPECT_FALSE(ReadFileTimes("/dev/zero").has_value());
    EXPECT_FALSE(RestoreFileTimes(fifo, FileTimes{}));
}

TEST_F(FileAccessTest, LastWriteTimeComesBackToTheNanosecond) {
    auto before = ReadFileTimes(file_);
    ASSERT_TRUE(before.has_value());
    before->lastWrite = {1234567890, 123456789};

    std::ofstream(file_, std::ios::app) << "more";
    ASSERT_TRUE(RestoreFileTimes(file_, *before));

    const auto after = ReadFileTimes(file_);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->lastWrite.tv_sec, 1234567890);
    EXPECT_EQ(after->lastWrite.tv_nsec, 123456789);
}

TEST_F(FileAccessTest, TheOpenTestLooksBeforeItOpens) {
    // Opening a FIFO shows as an open event on it; a device would act on it.
    const std::string fifo = (dir_ / "pipe.mp3").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);

    EXPECT_FALSE(ReadFileTimes(fifo).has_value());
    EXPECT_FALSE(RestoreFileTimes(fifo, FileTimes{}));

    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the FIFO was opened";
    ::close(watch);
}

TEST_F(FileAccessTest, RestoringTheTimeSaysWhenItCannot) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a user who may write but not own a file";
    }
    ASSERT_EQ(::chmod(file_.c_str(), 0666), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Not the owner: the time cannot be set although the file may be written.
        const bool refused = ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
                             !RestoreFileTimes(file_, FileTimes{{}, {1234567890, 0}});
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
