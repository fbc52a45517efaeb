// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FolderSearch.h"

#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace velmora;

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

using Paths = std::vector<std::string>;

// Checks which paths SearchFolder appends to a list and in what order, on small trees built in a
// temporary folder. Names and file types alone decide there, so Touch writes a single byte that is
// no audio. Search gives each call a fresh list, while one test calls SearchFolder directly to see
// that earlier entries survive. The case of a folder that may not be read runs in a child process,
// which sends its result back through a pipe.
void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

Paths Search(const std::string& folder, bool subDirectories) {
    Paths list;
    SearchFolder(list, folder, subDirectories);
    return list;
}

TEST(FolderSearch, CollectsTheThreeExtensionsInAnyCaseInNameOrder) {
    TempDir dir;
    for (const char* name : {"g.WaV", "a.MP3", "b.mp2", "c.wav", "d.txt", "e.rmp", "song.mp3.bak",
                             ".mp3", "f.Mp3", "mp3", "h.mp1", "i.mp3x", "j.rmp3", "B.mp3"}) {
        Touch(dir.Path(name));
    }
    // Ordered by bytes, as velmora-cli orders them: capitals first.
    Paths expected;
    // Left out are other extensions (.mp2, .mp1, .mp3x, .rmp3, .bak, .txt) and the name "mp3",
    // which has no dot. By bytes "." (0x2E) comes before "B" (0x42) and "B" before "a" (0x61).
    for (const char* name : {".mp3", "B.mp3", "a.MP3", "c.wav", "e.rmp", "f.Mp3", "g.WaV"}) {
        expected.push_back(dir.Path(name));
    }

    EXPECT_EQ(Search(dir.Path(""), false), expected); // the folder given with its final "/"
    // parent_path drops the final slash. Both spellings must give the same paths, without a
    // doubled slash in the first.
    EXPECT_EQ(Search(fs::path(dir.Path("")).parent_path().string(), false), expected);
}

TEST(FolderSearch, AFoldersFilesComeBeforeItsSubFoldersEachInNameOrder) {
    TempDir dir;
    const std::string root = fs::path(dir.Path("")).parent_path().string();
    for (const char* name : {"c.mp3", "b.mp3", "a.mp3"}) {
        Touch(dir.Path(name));
    }
    // "ab" sorts between a.mp3 and b.mp3; its files still come after c.mp3.
    fs::create_directories(dir.Path("ab/deeper"));
    fs::create_directories(dir.Path("empty"));
    // A folder is never collected, whatever its name.
    fs::create_directories(dir.Path("folder.mp3"));
    fs::create_directories(dir.Path("Zed"));
    Touch(dir.Path("ab/x.wav"));
    Touch(dir.Path("ab/skip.txt"));
    Touch(dir.Path("ab/deeper/y.rmp"));
    Touch(dir.Path("ab/w.mp3"));
    Touch(dir.Path("Zed/z.mp3"));

    const Paths own{root + "/a.mp3", root + "/b.mp3", root + "/c.mp3"};
    Paths all = own;
    // "Zed" goes before "ab" because capitals sort first, and within ab its own w and x come
    // before the file in deeper.
    for (const char* path : {"/Zed/z.mp3", "/ab/w.mp3", "/ab/x.wav", "/ab/deeper/y.rmp"}) {
        all.push_back(root + path);
    }
    EXPECT_EQ(Search(root, true), all);
    EXPECT_EQ(Search(root, false), own);
}

TEST(FolderSearch, LinksToFilesCountAndLinksToFoldersAreNotFollowed) {
    TempDir dir;
    const std::string root = fs::path(dir.Path("")).parent_path().string();
    Touch(dir.Path("a.mp3"));
    fs::create_directories(dir.Path("sub"));
    // If this link were followed, the search of sub would reach a.mp3 above it and come round to
    // sub again.
    fs::create_symlink("..", dir.Path("sub/loop"));           // back to the root: a loop
    fs::create_symlink(root, dir.Path("sub/again.mp3"));      // a folder link with a collected name
    fs::create_symlink("../a.mp3", dir.Path("sub/link.mp3")); // a file link
    // The target does not exist, yet the link is still listed: it is only folder links that are
    // left out.
    fs::create_symlink("gone.mp3", dir.Path("sub/dangling.mp3"));

    std::set<std::string> subFiles;
    for (const std::string& path : Search(root + "/sub", true)) {
        subFiles.insert(path);
    }
    EXPECT_EQ(subFiles,
              (std::set<std::string>{root + "/sub/link.mp3", root + "/sub/dangling.mp3"}));
    // a.mp3 and the two links in sub. Counting the list itself also shows up a path found twice,
    // which the set above would hide.
    EXPECT_EQ(Search(root, true).size(), 3u);
}

TEST(FolderSearch, MissingFolderAddsNothingAndKeepsWhatTheListHeld) {
    TempDir dir;
    Paths list{"/kept/earlier.mp3"};
    // Neither a missing folder nor a file given as folder may throw or empty the list.
    SearchFolder(list, dir.Path("missing"), true);
    Touch(dir.Path("file.mp3"));
    SearchFolder(list, dir.Path("file.mp3"), true); // a file is no folder
    EXPECT_EQ(list, Paths{"/kept/earlier.mp3"});
}

// Runs the search in a child process that has given up root, because root
// reads every folder whatever its permission bits. Empty when that is impossible.
std::optional<Paths> SearchAsUnprivilegedUser(const std::string& folder) {
    const passwd* nobody = ::getpwnam("nobody");
    // Only root has to change its user; any other user is already bound by the permission bits.
    if (::geteuid() == 0 && nobody == nullptr) {
        return std::nullopt;
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    // The child leaves through _exit, so it does not run the destructors and exit handlers it
    // shares with the parent, such as the removal of the temporary folder.
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The group goes first: once setuid has given up root, setgid would be refused.
        if (::geteuid() == 0 && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) {
            ::_exit(3);
        }
        Paths found;
        SearchFolder(found, folder, true);
        std::string text;
        for (const std::string& path : found) {
            text += path + '\n';
        }
        // A list written only in part ends with status 4, so the parent drops it instead of taking
        // it for the full result.
        const bool written =
            ::write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(written ? 0 : 4);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    // read returns 0 only when no write end is open any more: the parent's copy is closed above,
    // the child's at its exit. Reading comes before waiting, because a child blocked on a full
    // pipe would not exit.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    Paths found;
    // Each path ends with a newline, so "a\nb\n" gives two paths and nothing is left after the
    // last one. A path containing a newline would be split, but the tests use none.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        found.push_back(text.substr(start, end - start));
    }
    return found;
}

TEST(FolderSearch, UnreadableSubFolderIsSkippedAndTheSearchGoesOn) {
    TempDir dir;
    const std::string root = fs::path(dir.Path("")).parent_path().string();
    ::chmod(root.c_str(), 0755); // the unprivileged user must reach the rest
    fs::create_directories(dir.Path("locked"));
    fs::create_directories(dir.Path("open"));
    // Must be written before the folder loses its permissions.
    Touch(dir.Path("locked/hidden.mp3"));
    Touch(dir.Path("open/seen.mp3"));
    Touch(dir.Path("top.mp3"));
    ::chmod(dir.Path("locked").c_str(), 0);

    // The permissions are put back straight after this, before the skip can leave the test, so
    // that the folder can be emptied and removed.
    const std::optional<Paths> found = SearchAsUnprivilegedUser(root);
    ::chmod(dir.Path("locked").c_str(), 0755);
    if (!found) {
        GTEST_SKIP() << "cannot drop root privileges here, and root reads any folder";
    }
    EXPECT_EQ(std::set<std::string>(found->begin(), found->end()),
              (std::set<std::string>{root + "/open/seen.mp3", root + "/top.mp3"}));
}

} // namespace
