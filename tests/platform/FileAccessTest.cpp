#include "platform/FileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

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

    EXPECT_TRUE(CanOpenForReading(file_));
    EXPECT_FALSE(CanOpenForReading((dir_ / "missing.mp3").string()));
    EXPECT_FALSE(CanOpenForReading(dir_.string()));
    EXPECT_FALSE(CanOpenForReading(fifo)); // must return at once, not wait for a writer
    EXPECT_FALSE(CanOpenForReading("/dev/zero"));
    EXPECT_FALSE(ReadFileTimes(fifo).has_value());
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

} // namespace
