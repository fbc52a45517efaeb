// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/UriList.h"

#include <gtest/gtest.h>

using namespace velmora;

// Turns a dropped URI list into local paths, in list order and with percent escapes decoded to raw
// bytes. Comments, blank lines, other schemes, other hosts and paths with an encoded NUL give
// nothing.
TEST(UriList, GivesTheLocalPathsInTheFileSystemsBytes) {
    const std::string list = "# dropped by a file manager\r\n"
                             "file:///music/My%20Song.mp3\r\n"
                             "file://localhost/music/b.mp3\r\n"
                             "FILE:///music/%C3%A9t%C3%A9.mp3\r\n"
                             "file:///music/latin1-%E9.mp3\r\n"
                             "file:///music/100%.mp3\n"
                             "http://example.org/c.mp3\r\n"
                             "file://otherhost/music/d.mp3\r\n"
                             "file:///music/nul%00.mp3\r\n"
                             "\r\n";
    // %E9 becomes the single byte E9 though that is not valid UTF-8, and the % in 100%.mp3 stays
    // because no hex digits follow.
    EXPECT_EQ(LocalPathsFromUriList(list),
              (std::vector<std::string>{"/music/My Song.mp3", "/music/b.mp3",
                                        "/music/\xC3\xA9t\xC3\xA9.mp3", "/music/latin1-\xE9.mp3",
                                        "/music/100%.mp3"}));
}
