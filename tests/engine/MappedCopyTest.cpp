// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/MappedCopy.h"

#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

using namespace velmora;

namespace {

// A file of two pages mapped whole; the test may cut the file under it.
class MappedFile {
  public:
    explicit MappedFile(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        bytes_.resize(2 * static_cast<size_t>(::sysconf(_SC_PAGESIZE)));
        for (size_t i = 0; i < bytes_.size(); ++i) {
            bytes_[i] = static_cast<uint8_t>(i * 7);
        }
        EXPECT_EQ(::pwrite(fd_, bytes_.data(), bytes_.size(), 0),
                  static_cast<ssize_t>(bytes_.size()));
        mapped_ = ::mmap(nullptr, bytes_.size(), PROT_READ, MAP_SHARED, fd_, 0);
        EXPECT_NE(mapped_, MAP_FAILED);
    }
    ~MappedFile() {
        ::munmap(mapped_, bytes_.size());
        ::close(fd_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    void Cut() { ASSERT_EQ(::ftruncate(fd_, 0), 0); }
    const uint8_t* Mapped() const { return static_cast<const uint8_t*>(mapped_); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    int fd_ = -1;
    void* mapped_ = nullptr;
    std::vector<uint8_t> bytes_;
};

TEST(MappedCopy, CopiesAWholeMappingAndFailsWhereItsPagesAreGone) {
    const testsupport::TempDir dir;
    MappedFile file(dir.Path("mapped"));
    std::vector<uint8_t> copy(file.Bytes().size());
    ASSERT_TRUE(CopyFromMapping(copy.data(), file.Mapped(), copy.size()));
    EXPECT_EQ(copy, file.Bytes());

    // Pages past the end of a file cut short raise SIGBUS, as an I/O error
    // does: the copy fails, the process goes on, and later copies still work.
    file.Cut();
    EXPECT_FALSE(CopyFromMapping(copy.data(), file.Mapped(), copy.size()));
    EXPECT_FALSE(CopyFromMapping(copy.data(), file.Mapped() + 1, 1));
    std::vector<uint8_t> other(copy.size(), 1);
    EXPECT_TRUE(CopyFromMapping(copy.data(), other.data(), other.size()));
    EXPECT_EQ(copy, other);
}

TEST(MappedCopyDeathTest, ABusErrorOutsideACopyStillEndsTheProcess) {
    const testsupport::TempDir dir;
    MappedFile file(dir.Path("mapped"));
    std::vector<uint8_t> copy(1);
    ASSERT_TRUE(CopyFromMapping(copy.data(), file.Mapped(), 1)); // the handler is in place
    file.Cut();
    EXPECT_DEATH(
        {
            const volatile uint8_t* gone = file.Mapped();
            copy[0] = gone[0];
        },
        "");
}

} // namespace
