// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsFile.h"

#include "SettingsFixtures.h"
#include "platform/ExecutablePath.h"
#include "settings/BatchWindowSettings.h"
#include "settings/MainWindowSettings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;

namespace {

// A hand-kept file: comments, blank lines, CRLF line ends, a section of
// someone else's and keys in an order of the user's own.
const char* const kHandKept = "; velmora settings\r\n"
                              "[Form]\r\n"
                              "Left=5\r\n"
                              "; the top is kept\r\n"
                              "Top=6\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "Key = value \r\n"
                              "[Multi]\r\n"
                              "Top=9\r\n";

MainWindowSettings MainSettings(const std::string& folder) {
    MainWindowSettings settings = MainWindowDefaults(folder);
    settings.place = {40, 50, 600, 140};
    settings.bands = {{0, true, 566},  {1, true, 566},  {2, true, 114},
                      {3, false, 119}, {4, false, 144}, {5, false, 183}};
    settings.font.name = "Arial";
    return settings;
}

// A save pass gives the file the same bytes whether every key is written into
// the file at once or the pass is gathered and written once, also when the
// pass ends early at a value that cannot be stored.
TEST(SettingsFile, OneWritePerPassLeavesTheBytesThatAWritePerKeyWould) {
    for (const char* folder : {"/home/user/Music", "/home/user/new\nline"}) {
        SCOPED_TRACE(folder);
        testsupport::TempDir dir;
        IniFile perKey(dir.Path("per-key.ini"));
        WriteText(perKey.FileName(), kHandKept);
        IniDocument once = IniDocument::FromFile(perKey.FileName());

        const bool complete = SaveMainWindowSettings(perKey, MainSettings(folder), 96);
        EXPECT_EQ(SaveMainWindowSettings(once, MainSettings(folder), 96), complete);
        EXPECT_EQ(complete, std::string(folder).find('\n') == std::string::npos);
        ASSERT_TRUE(once.SaveTo(dir.Path("once.ini")));
        EXPECT_EQ(ReadText(dir.Path("once.ini")), ReadText(perKey.FileName()));
        EXPECT_NE(ReadText(perKey.FileName()).find("[Other]\r\nKey = value \r\n"),
                  std::string::npos);
    }
}

TEST(SettingsFile, AReplacedFileKeepsItsModeAndOwner) {
    testsupport::TempDir dir;
    const std::string path = dir.Path("velmora.ini");
    WriteText(path, kHandKept);
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    const bool root = ::geteuid() == 0;
    // As root, the file belongs to a user who is not the writer.
    constexpr uid_t kUser = 4321;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), kUser, kUser), 0);
    }

    IniDocument document = IniDocument::FromFile(path);
    ASSERT_TRUE(SaveBatchWindowSettings(document, BatchWindowDefaults("/music")));
    ASSERT_TRUE(document.SaveTo(path));

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604U);
    EXPECT_EQ(info.st_uid, root ? kUser : ::geteuid());
    EXPECT_EQ(info.st_gid, root ? kUser : ::getegid());
    EXPECT_EQ(IniDocument::FromFile(path).ReadString("Multi", "InitialFolder", ""), "/music");
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Root()), {}), 1);

    // A new file in a user's folder is the user's.
    if (root) {
        ASSERT_EQ(::chown(dir.Root().c_str(), kUser, kUser), 0);
        ASSERT_TRUE(document.SaveTo(dir.Path("new.ini")));
        ASSERT_EQ(::stat(dir.Path("new.ini").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, kUser);
    }
}

// A file rewritten in place (its folder takes no new file) on a disk that
// has no room for the longer text: the save fails before any byte changes,
// instead of cutting the file mid-line. The writer may not grow the file
// past its size (RLIMIT_FSIZE), which fails the write as a full disk does.
TEST(SettingsFile, AnInPlaceSaveThatCannotGrowFailsAndKeepsTheFileWhole) {
    testsupport::TempDir dir;
    const std::string path = dir.Path("velmora.ini");
    WriteText(path, kHandKept);
    const bool root = ::geteuid() == 0;
    // Root writes into any folder: the save runs as a user who may write
    // the file but not the folder.
    ASSERT_EQ(::chmod(dir.Root().c_str(), root ? 0755 : 0555), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    IniDocument document = IniDocument::FromFile(path);
    ASSERT_TRUE(document.WriteString("Multi", "InitialFolder", std::string(4000, 'x')));

    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{std::strlen(kHandKept), std::strlen(kHandKept)};
        const bool ready = (!root || (::setgid(65534) == 0 && ::setuid(65534) == 0)) &&
                           std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR &&
                           ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        ::_exit(!ready ? 2 : document.SaveTo(path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(dir.Root().c_str(), 0755);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save said it succeeded; 2: no setup";
    EXPECT_EQ(ReadText(path), kHandKept);
}

TEST(SettingsFile, AFileThatCannotBeReadIsNeverWrittenOver) {
    testsupport::TempDir dir;
    const std::string fifo = dir.Path("velmora.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    IniDocument document = IniDocument::FromFile(fifo);
    EXPECT_EQ(document.ReadInteger("Multi", "Top", 200), 200);
    EXPECT_FALSE(SaveBatchWindowSettings(document, BatchWindowDefaults("/")));
    EXPECT_FALSE(document.SaveTo(dir.Path("other.ini")));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("other.ini")));
}

// A read-only file beside the program and none in the config folder: the
// program starts with that file's values, and the first save puts all of it,
// with the pass's changes, into the config folder, which is read from then on.
TEST(SettingsFile, SettingsFromAReadOnlyFileMoveToTheConfigFolderAtTheFirstSave) {
    testsupport::TempDir program;
    testsupport::TempDir config;
    ScopedEnvironment xdg("XDG_CONFIG_HOME", config.Root().c_str());
    const std::string programPath = ExecutablePath();
    SetExecutablePathForTests(program.Path("velmora"));
    const std::string beside = program.Path("velmora.ini");
    WriteText(beside, kHandKept);
    UnwritableFolder locked(beside);
    if (!locked.Usable()) {
        SetExecutablePathForTests(programPath);
        GTEST_SKIP() << locked.Reason();
    }

    SettingsFile file = OpenSettingsFile();
    EXPECT_EQ(LoadMainWindowSettings(file.store, "/", 96).place.top, 6);
    BatchWindowSettings batch = LoadBatchWindowSettings(file.store, "/");
    EXPECT_EQ(batch.place.top, 9);
    // Nothing written, nothing made.
    EXPECT_TRUE(WriteSettingsFile(file));
    EXPECT_FALSE(std::filesystem::exists(config.Path("velmora")));

    batch.place.top = 11;
    ASSERT_TRUE(SaveBatchWindowSettings(file.store, batch));
    ASSERT_TRUE(WriteSettingsFile(file));
    EXPECT_EQ(ReadText(beside), kHandKept);

    file = OpenSettingsFile();
    EXPECT_EQ(LoadBatchWindowSettings(file.store, "/").place.top, 11);
    EXPECT_EQ(LoadMainWindowSettings(file.store, "/", 96).place.top, 6);
    EXPECT_EQ(file.store.ReadString("Other", "Key", ""), "value");
    SetExecutablePathForTests(programPath);
}

} // namespace
