// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/HeldFolder.h"
#include "engine/RegularFile.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;

namespace fs = std::filesystem;

namespace {

// What opening a path below the searched folder gives: empty when it opens.
struct OpenCase {
    const char* below;
    std::string reason;
};

// Opens every case beneath root and lists those that did not give their
// reason, one a line; empty when all did.
std::string Mismatches(const std::string& root) {
    const std::optional<HeldFolder> folder = HeldFolder::Open(root);
    if (!folder) {
        return "the folder did not open\n";
    }
    const OpenCase cases[] = {
        {"a.mp3", ""},
        {"sub/b.mp3", ""},
        {"linked.mp3", HeldFolder::kLinkReason},
        {"swapped/b.mp3", HeldFolder::kLinkOnPathReason},
        {"sub/../a.mp3", std::strerror(EXDEV)},
        {"../outside.mp3", std::strerror(EXDEV)},
        {"fifo.mp3", "is a FIFO"},
        {"sub", "is a folder"},
        {"missing.mp3", std::strerror(ENOENT)},
    };
    std::string mismatches;
    for (const OpenCase& c : cases) {
        RegularFile file;
        const bool opened = file.OpenBeneath(*folder, c.below, true);
        const std::string reason = opened ? "" : file.Reason();
        if (reason != c.reason) {
            mismatches += std::string(c.below) + ": \"" + reason + "\"\n";
        }
    }
    // The search reads folders the same way.
    const int sub = folder->OpenBelow("sub", O_RDONLY | O_DIRECTORY);
    if (sub < 0) {
        mismatches += "sub: not read as a folder\n";
    } else {
        ::close(sub);
    }
    if (folder->OpenBelow("swapped", O_RDONLY | O_DIRECTORY) >= 0 || errno != ELOOP) {
        mismatches += "swapped: read through the link\n";
    }
    return mismatches;
}

// Lets this process see a kernel without openat2, as older ones are.
bool WithoutOpenat2() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{sizeof filter / sizeof filter[0], filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0 &&
           ::syscall(SYS_openat2, AT_FDCWD, ".", nullptr, 0) < 0 && errno == ENOSYS;
}

class HeldFolderTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        const auto write = [this](const char* name) {
            dir_.Write(name, testsupport::StreamBuilder().Frames({}, 2).Bytes());
        };
        fs::create_directories(dir_.Path("lib/sub"));
        write("lib/a.mp3");
        write("lib/sub/b.mp3");
        write("outside.mp3");
        fs::create_directories(dir_.Path("elsewhere"));
        write("elsewhere/b.mp3");
        fs::create_symlink("a.mp3", dir_.Path("lib/linked.mp3"));
        fs::create_symlink("../elsewhere", dir_.Path("lib/swapped"));
        ASSERT_EQ(::mkfifo(dir_.Path("lib/fifo.mp3").c_str(), 0600), 0);
    }

    testsupport::TempDir dir_;
};

// A file found by a search is reached from the searched folder only: a link
// anywhere on the way, the file's own included, or a way out is refused, and
// neither a FIFO nor a folder is opened as a file; with openat2 and, on a
// kernel without it, step by step.
TEST_P(HeldFolderTest, OpensBelowWithoutFollowingLinksOrLeaving) {
    const std::string root = dir_.Path("lib");
    if (!GetParam()) {
        EXPECT_EQ(Mismatches(root), "");
        return;
    }
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string result =
            WithoutOpenat2() ? Mismatches(root) : std::string("no filter for openat2\n");
        [[maybe_unused]] const ssize_t written = ::write(pipe[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        result.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(result, "");
}

INSTANTIATE_TEST_SUITE_P(Kernel, HeldFolderTest, ::testing::Values(false, true),
                         [](const auto& kernel) {
                             return kernel.param ? "StepByStep" : "Openat2";
                         });

} // namespace
