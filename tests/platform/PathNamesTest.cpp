// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PathNames.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Runs each path through NameOfFile and FolderOfPath with the same separator set and compares both
// halves of the split.
struct PathCase {
    const char* path;
    std::string_view separators;
    const char* name;
    const char* folder;
};

constexpr std::string_view DriveSeparators = "\\:";

// The folder loses its last separator unless that is a root or drive: "C:\Music\song.mp3" gives
// "C:\Music", but "C:\a.mp3" gives "C:\". With the POSIX set a backslash is an ordinary character
// of the name.
TEST(PathNames, NameAndFolderOverBothSeparatorSets) {
    const PathCase cases[] = {
        {"/music/a.mp3", kPosixSeparators, "a.mp3", "/music"},
        {"/a.mp3", kPosixSeparators, "a.mp3", "/"},
        {"a.mp3", kPosixSeparators, "a.mp3", ""},
        {"/music/sub/", kPosixSeparators, "", "/music/sub"},
        {"//a.mp3", kPosixSeparators, "a.mp3", "//"},
        {"/music/C:\\odd.mp3", kPosixSeparators, "C:\\odd.mp3", "/music"},
        {"C:\\Music\\song.mp3", DriveSeparators, "song.mp3", "C:\\Music"},
        {"C:\\a.mp3", DriveSeparators, "a.mp3", "C:\\"},
        {"C:a.mp3", DriveSeparators, "a.mp3", "C:"},
        {"song.mp3", DriveSeparators, "song.mp3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NameOfFile(c.path, c.separators), c.name);
        EXPECT_EQ(FolderOfPath(c.path, c.separators), c.folder);
    }
}

} // namespace
