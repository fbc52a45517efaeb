// SPDX-License-Identifier: GPL-3.0-or-later
// The undo journal as an attacker, a crash and a long history meet it:
// journals nobody but the user wrote are the only ones obeyed, a kill at any
// point leaves a journal that puts back every file written, and pruning never
// takes a run that can still be undone.
#include "CliTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>

using namespace velmora;

namespace fs = std::filesystem;
using namespace testsupport;
using namespace clitest;
using nlohmann::json;

namespace {

// Another user's id: nobody, which needs no entry of its own in the user list.
constexpr uid_t kOtherUser = 65534;

bool IsRoot() {
    return ::geteuid() == 0;
}

class JournalTest : public CliFixture {
  protected:
    std::vector<std::string> JournalNames() const {
        std::vector<std::string> names;
        if (fs::exists(JournalFolder())) {
            for (const auto& entry : fs::directory_iterator(JournalFolder())) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

ProcessOptions FiveSeconds() {
    ProcessOptions options;
    options.timeout = std::chrono::seconds(5);
    return options;
}

TEST_F(JournalTest, AJournalOrFolderOthersCouldWriteIsIgnoredWithAWarningAndTouchesNoFile) {
    struct Case {
        const char* what;
        bool needsRoot;
        const char* reason;
        // Spoils the trust in the journal at path, in folder.
        std::function<void(const std::string& folder, const std::string& path)> spoil;
    };
    TempDir elsewhere;
    const std::vector<Case> cases{
        {"a group-writable journal", false, "writable by others",
         [](const std::string&, const std::string& path) { ::chmod(path.c_str(), 0620); }},
        {"a journal anyone may write", false, "writable by others",
         [](const std::string&, const std::string& path) { ::chmod(path.c_str(), 0606); }},
        {"a FIFO in a journal's place", false, "not a regular file",
         [](const std::string&, const std::string& path) {
             fs::remove(path);
             ::mkfifo(path.c_str(), 0600);
         }},
        {"a link to a journal", false, "a symbolic link",
         [&](const std::string&, const std::string& path) {
             const std::string target = elsewhere.Path(fs::path(path).filename().string());
             fs::rename(path, target);
             fs::create_symlink(target, path);
         }},
        {"a group-writable folder", false, "writable by others",
         [](const std::string& folder, const std::string&) { ::chmod(folder.c_str(), 0770); }},
        {"a journal of another user", true, "owned by another user",
         [](const std::string&, const std::string& path) {
             ASSERT_EQ(::chown(path.c_str(), kOtherUser, kOtherUser), 0);
         }},
        // Another user made the folder in a state folder everyone shares.
        {"a folder of another user", true, "owned by another user",
         [](const std::string& folder, const std::string&) {
             ::chmod(fs::path(folder).parent_path().parent_path().c_str(), 01777);
             ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !IsRoot()) {
            std::cout << "skipped \"" << c.what
                      << "\": only root can give a file to another user\n";
            continue;
        }
        TempDir state;
        ::setenv("XDG_STATE_HOME", state.Root().c_str(), 1);
        const std::string folder = state.Root() + "/velmora/runs";
        const std::string song = Plain("song" + std::to_string(&c - cases.data()) + ".mp3");
        ASSERT_EQ(Cli({"set", "--copyright", "1", song}).exitStatus, 0);
        const ByteVector changed = ReadFile(song);
        const std::string journal =
            folder + "/" + fs::directory_iterator(folder)->path().filename().string();
        c.spoil(folder, journal);

        const ProcessResult undo = Cli({"undo"}, FiveSeconds());
        const ProcessResult list = Cli({"undo", "--list"}, FiveSeconds());

        EXPECT_EQ(undo.exitStatus, 1);
        EXPECT_NE(undo.err.find(std::string("velmora-cli: ignoring the ")), std::string::npos)
            << undo.err;
        EXPECT_NE(undo.err.find(c.reason), std::string::npos) << undo.err;
        EXPECT_TRUE(ReadFile(song) == changed) << "undo obeyed a journal it cannot trust";
        EXPECT_FALSE(list.timedOut);
        EXPECT_EQ(list.out, "");
        EXPECT_NE(list.err.find(c.reason), std::string::npos) << list.err;
    }
    // A set run will not journal into a folder others could write, so it writes nothing.
    if (IsRoot()) {
        TempDir shared;
        ::setenv("XDG_STATE_HOME", shared.Root().c_str(), 1);
        fs::create_directories(shared.Root() + "/velmora/runs");
        ASSERT_EQ(::chown((shared.Root() + "/velmora/runs").c_str(), kOtherUser, kOtherUser), 0);
        const std::string song = Plain("refused.mp3");
        const ByteVector before = ReadFile(song);

        const ProcessResult set = Cli({"set", "--copyright", "1", song});

        EXPECT_EQ(set.exitStatus, 1);
        EXPECT_NE(set.err.find("cannot begin the undo journal"), std::string::npos) << set.err;
        EXPECT_NE(set.err.find("owned by another user"), std::string::npos) << set.err;
        EXPECT_TRUE(ReadFile(song) == before);
    }
}

TEST_F(JournalTest, NewJournalsAndTheirFolderArePrivate) {
    ::umask(0);
    ASSERT_EQ(Cli({"set", "--copyright", "1", Plain("song.mp3")}).exitStatus, 0);
    ::umask(022);

    struct stat folder {};
    struct stat journal {};
    ASSERT_EQ(::stat(JournalFolder().c_str(), &folder), 0);
    ASSERT_EQ(::stat((JournalFolder() + "/" + JournalNames().at(0)).c_str(), &journal), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(journal.st_mode & 07777, 0600u);
}

// The README's recipe: 120 files through xargs -n 2 make 60 runs, and every
// one of them is kept and can be undone.
TEST_F(JournalTest, SixtyRunsOfAnXargsRecipeAreAllKeptAndUndone) {
    std::vector<std::string> files;
    std::vector<ByteVector> before;
    for (int i = 0; i < 120; ++i) {
        files.push_back(Plain("song" + std::to_string(i) + ".mp3"));
        before.push_back(ReadFile(files.back()));
    }
    const std::string list = dir_.Path("files.txt");
    {
        std::ofstream out(list);
        for (const std::string& file : files) {
            out << file << '\0';
        }
    }
    ProcessOptions sixtyRuns;
    sixtyRuns.timeout = std::chrono::seconds(100);
    ASSERT_EQ(RunProcess({"sh", "-c", "xargs -0 -n 2 \"$0\" set -q --copyright yes < \"$1\"",
                          VELMORA_CLI, list},
                         sixtyRuns)
                  .exitStatus,
              0);
    std::vector<std::string> undo{"undo", "-q"};
    for (const json& run : JsonLines(Cli({"undo", "--list", "--json"}).out)) {
        undo.push_back(run["run"]);
    }
    ASSERT_EQ(undo.size(), 2u + 60u);

    EXPECT_EQ(Cli(undo).exitStatus, 0);

    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(ReadFile(files[i]) == before[i]) << files[i];
    }
    EXPECT_EQ(Cli({"undo"}).exitStatus, 1);
}

// A journal written by hand: its head, then (sparse, so that it costs no disk)
// size bytes in all, ending with an "undone" line when undone.
void PlantJournal(const std::string& path, off_t size, bool undone) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    const std::string head =
        R"({"velmora_journal":1,"started":"2000-01-01 00:00:00","time":946684800,)"
        R"("first_frame":false,"mask":8,"values":8})"
        "\n";
    const std::string last = undone ? "\n{\"undone\":\"2000-01-01 00:00:01\"}\n" : "\n";
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(::pwrite(fd, last.data(), last.size(), size - static_cast<off_t>(last.size())),
              static_cast<ssize_t>(last.size()));
    ::close(fd);
}

TEST_F(JournalTest, PruningTakesOldRunsAndUndoneOnesBeyondTheCapButNeverARunThatCanBeUndone) {
    ASSERT_EQ(Cli({"set", "--copyright", "1", Plain("first.mp3")}).exitStatus, 0);
    const std::string folder = JournalFolder();
    constexpr off_t kLarge = off_t{40} << 20;
    PlantJournal(folder + "/20000101-000000-1.jsonl", 1000, false);
    PlantJournal(folder + "/20000102-000000-1.jsonl", kLarge, false);
    PlantJournal(folder + "/20000103-000000-1.jsonl", kLarge, true);
    PlantJournal(folder + "/20000104-000000-1.jsonl", kLarge, false);
    // The first is 40 days old; the others were written today, whatever their names say.
    const timespec old{std::time(nullptr) - 40 * 24 * 60 * 60, 0};
    SetModificationTime(folder + "/20000101-000000-1.jsonl", old);
    const std::vector<std::string> kept{"20000102-000000-1.jsonl", "20000104-000000-1.jsonl",
                                        JournalNames().back()};

    const ProcessResult set = Cli({"set", "--copyright", "1", Plain("second.mp3")});

    EXPECT_EQ(set.exitStatus, 0);
    EXPECT_EQ(Lines(set.err).at(0), "velmora-cli: removed the undo journal of run "
                                    "20000101-000000-1: older than 30 days");
    EXPECT_EQ(Lines(set.err).at(1), "velmora-cli: removed the undo journal of run "
                                    "20000103-000000-1: undone, and the journals took more than "
                                    "64 MiB");
    std::vector<std::string> names = JournalNames();
    EXPECT_EQ(names.size(), 4u);
    for (const std::string& name : kept) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

TEST_F(JournalTest, AFileTheRunCouldNotWriteIsNotPutBackAndARunThatWroteNothingLeavesNoJournal) {
    // Root may write any file: it acts as another user, whom the file refuses.
    TempDir state;
    std::vector<std::string> prefix{VELMORA_CLI};
    if (IsRoot()) {
        if (!ToolAvailable("setpriv")) {
            GTEST_SKIP() << "as root, setpriv is needed to act as a user a file refuses";
        }
        prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", VELMORA_CLI};
        ASSERT_EQ(::chown(state.Root().c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chmod(dir_.Root().c_str(), 0755), 0);
    }
    ::setenv("XDG_STATE_HOME", state.Root().c_str(), 1);
    const std::string writable = Plain("writable.mp3");
    const std::string readOnly = Plain("read-only.mp3");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    if (IsRoot()) {
        ASSERT_EQ(::chown(writable.c_str(), kOtherUser, kOtherUser), 0);
    }
    auto cli = [&](std::vector<std::string> args) {
        args.insert(args.begin(), prefix.begin(), prefix.end());
        return RunProcess(args);
    };

    const ProcessResult alone = cli({"set", "-v", "--copyright", "1", readOnly});
    const bool noJournal =
        !fs::exists(state.Root() + "/velmora/runs") || fs::is_empty(state.Root() + "/velmora/runs");
    const ProcessResult both = cli({"set", "--copyright", "1", writable, readOnly});
    const ProcessResult list = cli({"undo", "--list", "--json"});
    const ProcessResult undo = cli({"undo"});

    EXPECT_EQ(alone.exitStatus, 1);
    EXPECT_EQ(alone.err.find("recorded for undo"), std::string::npos) << alone.err;
    EXPECT_TRUE(noJournal) << "a run that wrote no file left a journal";
    EXPECT_EQ(both.exitStatus, 1);
    ASSERT_EQ(JsonLines(list.out).size(), 1u) << list.out << list.err;
    EXPECT_EQ(JsonLines(list.out)[0]["files"], 1);
    EXPECT_EQ(JsonLines(list.out)[0]["state"], "done");
    EXPECT_EQ(undo.exitStatus, 0) << undo.err;
    EXPECT_EQ(undo.out, writable + ": put back\n");
}

// A file another program changes after set planned it, and recorded it,
// but before set writes it: set leaves it as the other program left it,
// whether it held the planned image (every frame) or reads the file again
// (the first frame only).
TEST_F(JournalTest, AFileChangedAfterItsRecordIsNotWrittenAndNotPutBack) {
    constexpr int kFiles = 200;
    for (const char* scope : {"--all-frames", "--first-frame"}) {
        SCOPED_TRACE(scope);
        TempDir state;
        ::setenv("XDG_STATE_HOME", state.Root().c_str(), 1);
        TempDir library;
        std::vector<std::string> paths;
        for (int i = 0; i < kFiles; ++i) {
            paths.push_back(library.Write("song" + std::to_string(1000 + i) + ".mp3",
                                          StreamBuilder().Frames(Frame(), 3).Bytes()));
        }
        const std::string& last = paths.back();
        // Set closes the last file of its group once it has planned it.
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, last.c_str(), IN_CLOSE), 0);
        const std::string out = dir_.Path("out.txt");
        const std::string err = dir_.Path("err.txt");
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
            ::execl(VELMORA_CLI, VELMORA_CLI, "set", scope, "--copyright", "1",
                    library.Root().c_str(), nullptr);
            ::_exit(127);
        }
        pollfd ready{watch, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 10000), 1);
        // Another program sets the emphasis of the first frame.
        const int fd = ::open(last.c_str(), O_WRONLY);
        const uint8_t flagsByte = ReadFile(last)[3] | 0x03;
        ASSERT_EQ(::pwrite(fd, &flagsByte, 1, 3), 1);
        ::close(fd);
        const ByteVector theirs = ReadFile(last);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(watch);
        const ByteVector errors = ReadFile(err);

        EXPECT_EQ(WEXITSTATUS(status), 1);
        // On a busy machine the other program's open may come while set holds
        // the file's lease: set then puts its bytes back and says so instead.
        const std::string said = Lines(std::string(errors.begin(), errors.end())).at(0);
        EXPECT_TRUE(said == "velmora-cli: " + last + ": changed on disk while being rewritten" ||
                    said == "velmora-cli: " + last +
                                ": opened by another program while being rewritten; not changed")
            << said;
        EXPECT_TRUE(ReadFile(last) == theirs);
        const std::vector<json> runs = JsonLines(Cli({"undo", "--list", "--json"}).out);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0]["files"], kFiles - 1);
        const ProcessResult undo = Cli({"undo", "-q"});
        EXPECT_EQ(undo.exitStatus, 0) << undo.err;
        EXPECT_TRUE(ReadFile(last) == theirs);
    }
}

// One file under two names (a hard link) in one run: the first name writes
// it, and the second then finds nothing left to change, as it would in a
// run of its own; undo puts the file back once.
TEST_F(JournalTest, AFileUnderTwoNamesIsWrittenOnceAndThenUnchanged) {
    for (const char* scope : {"--all-frames", "--first-frame"}) {
        SCOPED_TRACE(scope);
        TempDir state;
        ::setenv("XDG_STATE_HOME", state.Root().c_str(), 1);
        TempDir library;
        const ByteVector song = StreamBuilder().Frames(Frame(), 20).Bytes();
        const std::string first = library.Write("a.mp3", song);
        const std::string second = library.Path("b.mp3");
        ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);

        const ProcessResult set = Cli({"set", scope, "--copyright", "1", library.Root()});
        const ProcessResult undo = Cli({"undo"});

        EXPECT_EQ(set.exitStatus, 0) << set.err;
        EXPECT_EQ(set.out, first + ": OK\n" + second + ": unchanged\n");
        EXPECT_EQ(undo.exitStatus, 0) << undo.err;
        EXPECT_EQ(undo.out, first + ": put back\n");
        EXPECT_TRUE(ReadFile(first) == song);
    }
}

// Starts set on folder, kills it with SIGKILL after delay (if it has not
// finished by then) and waits for it.
void RunAndKill(const std::string& folder, std::chrono::microseconds delay) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execl(VELMORA_CLI, VELMORA_CLI, "set", "--copyright", "1", folder.c_str(), nullptr);
        ::_exit(127);
    }
    ::usleep(static_cast<useconds_t>(delay.count()));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

TEST_F(JournalTest, AKillAtAnyPointLeavesAJournalThatPutsBackEveryFileWritten) {
    constexpr int kFiles = 300;
    const ByteVector song = StreamBuilder().Frames(Frame(), 20).Bytes();
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        names.push_back("song" + std::to_string(i) + ".mp3");
    }
    // How long a whole run takes, to kill the others anywhere inside it.
    TempDir timed;
    for (const std::string& name : names) {
        timed.Write(name, song);
    }
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Cli({"set", "-q", "--copyright", "1", timed.Root()}).exitStatus, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int64_t> delay(0, whole.count());
    for (int round = 0; round < 6; ++round) {
        TempDir state;
        TempDir library;
        ::setenv("XDG_STATE_HOME", state.Root().c_str(), 1);
        for (const std::string& name : names) {
            library.Write(name, song);
        }
        const std::chrono::microseconds at(delay(random));
        SCOPED_TRACE("killed after " + std::to_string(at.count()) + " us");

        RunAndKill(library.Root(), at);
        int written = 0;
        for (const std::string& name : names) {
            written += ReadFile(library.Path(name)) == song ? 0 : 1;
        }
        const ProcessResult undo = Cli({"undo", "-q"});

        if (written > 0) {
            EXPECT_EQ(undo.exitStatus, 0) << written << " files written\n" << undo.err;
        }
        for (const std::string& name : names) {
            ASSERT_TRUE(ReadFile(library.Path(name)) == song) << name << " stayed changed";
        }
    }
}

} // namespace
