// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SingleFileEditor.h"
#include "tests/editor/FakeEditorView.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace velmora;

using namespace testsupport;
using Kind = MessageDialogKind;

namespace {

// Runs the single-file editor against a fake view and real files in a temporary folder. A test
// queues dialog answers in view.answers and file choices in view.openDialogAnswers, calls the
// editor, then checks the recorded dialogs, the editor's state and the bytes or times on disk.
// Answers must be queued before the call that asks for them, in the order the questions come.
// Song() builds equal frames with nothing in front, and Headers() depends on that layout when it
// finds the frames again. The time helpers serve the tests on kept time stamps and on files
// another program has changed.
constexpr int FrameCount = 4;
// List colours as the editor sets them: White after an open or a save, Yellow or Red once an item
// has been picked.
constexpr Rgb White{255, 255, 255};
constexpr Rgb Yellow{255, 255, 0};
constexpr Rgb Red{255, 0, 0};
// The nanoseconds are not zero, so putting back a time rounded to seconds or microseconds would
// fail SameTime().
constexpr timespec OldTime{1000000000, 123456789};

ByteVector Song(const FrameSpec& spec = WithFlags(0, 1, 0, 0)) {
    return StreamBuilder().Frames(spec, FrameCount).Bytes();
}

// The header of every frame of a file written by Song().
std::vector<FrameHeader::Bytes> Headers(const std::string& path) {
    const ByteVector bytes = ReadFile(path);
    // Correct only when the file is FrameCount frames of one length with no tag: 4 frames of 417
    // bytes make 1668, which gives offsets 0, 417, 834 and 1251.
    const size_t length = bytes.size() / FrameCount;
    std::vector<FrameHeader::Bytes> headers;
    // A file shorter than 4 bytes fails the first check and gives an empty list, so a length of 0
    // cannot make this loop endless.
    for (size_t offset = 0; offset + 4 <= bytes.size(); offset += length)
        headers.push_back({bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]});
    return headers;
}

// Uses stat, which does not open the file or change its times, so looking does not disturb what a
// test measures.
timespec LastWrite(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mtim;
}

// Call it before Open() to give the file an old time, or after Open() to act as another program. A
// failed ASSERT leaves only this helper, not the test that called it.
void SetLastWrite(const std::string& path, timespec time) {
    // The first entry is the access time, the second the last-write time.
    const timespec times[2] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

bool SameTime(timespec a, timespec b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

class EditorTest : public ::testing::Test {
  protected:
    // Clears the dialogs the open itself produced, so view.Kinds() begins with those of the step
    // under test. A failed open therefore goes unnoticed here, and tests that depend on it check
    // the state themselves.
    void Open(const std::string& path) {
        editor.OpenFromCommandLine({path});
        view.shown.clear();
    }
    // Opens song and picks Copyrighted "Yes".
    void OpenChanged() {
        Open(song);
        editor.FlagPicked(FlagList::Copyright, 1);
    }
    void ExpectAllColours(Rgb colour) {
        for (const auto& value : view.colour)
            EXPECT_EQ(value, colour);
    }

    // The order of these members matters: the editor is built on the view and must be destroyed
    // before it, and both files are written through dir, which has to exist first.
    TempDir dir;
    FakeEditorView view;
    SingleFileEditor editor{view};
    std::string song = dir.Write("song.mp3", Song());
    // Each of the four values differs from the one in song, so showing the wrong file, or keeping
    // an old value, cannot go unseen.
    std::string other = dir.Write("other.mp3", Song(WithFlags(1, 0, 1, 3)));
};

TEST_F(EditorTest, OpenShowsTheFirstHeadersFlagsAndEnablesEditing) {
    // Calls the editor directly because Open() would clear view.shown, and the next check is that
    // a good open shows no dialog.
    editor.OpenFromCommandLine({other});

    EXPECT_TRUE(view.shown.empty());
    EXPECT_EQ(editor.State(), EditorState::Clean);
    EXPECT_EQ(view.pathText, other);
    EXPECT_EQ(view.selection, (std::array<int, 4>{1, 0, 1, 3}));
    EXPECT_TRUE(view.listsEnabled);
    EXPECT_TRUE(view.saveEnabled);
    ExpectAllColours(White);
}

TEST_F(EditorTest, FailedOpenAfterAGoodOneLeavesNoFileAndNamesTheFailingFile) {
    const std::string folder = dir.Path("folder.mp3");
    // A folder with an .mp3 name, so the refusal must come from what it is and not from its
    // extension.
    std::filesystem::create_directory(folder);
    const struct {
        std::string path;
        Kind dialog;
    } cases[] = {
        {dir.Path("missing.mp3"), Kind::CannotOpen},
        {folder, Kind::CannotOpen},
        {dir.Write("text.mp3", StreamBuilder().Text("not audio at all").Bytes()),
         Kind::Unsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Open(song);
        editor.FlagPicked(FlagList::Private, 1);
        // The picked flag makes the drop ask about unsaved changes first. No lets it go on to the
        // failing open, after which song is no longer open either.
        view.answers = {DialogResult::kNo};
        editor.DropFiles({c.path});

        // An ASSERT, because shown[1] is read next and would lie outside the vector if the second
        // dialog were missing.
        ASSERT_EQ(view.Kinds(), (std::vector<Kind>{Kind::FlagChanged, c.dialog}));
        EXPECT_EQ(view.shown[1].caption, std::filesystem::path(c.path).filename().string());
        EXPECT_EQ(editor.State(), EditorState::NoFile);
        EXPECT_EQ(editor.FileName(), "");
        EXPECT_EQ(view.pathText, "");
        EXPECT_FALSE(view.listsEnabled);
        EXPECT_FALSE(view.saveEnabled);
        // The lists keep the values last shown, now white.
        EXPECT_EQ(view.selection, (std::array<int, 4>{0, 1, 0, 0}));
        ExpectAllColours(White);
    }
}

// The editor marks a pick without comparing it with the file. The picks add up within one open, so
// only the first case, Private picked as the 0 it already has, proves that an equal value is
// enough to reach Changed.
TEST_F(EditorTest, PickingAnItemMarksTheListEvenWithTheSameValue) {
    Open(song);
    const struct {
        FlagList list;
        int index;
        Rgb colour;
    } cases[] = {
        {FlagList::Private, 0, Red},     // the file's own value
        {FlagList::Original, 1, Yellow}, // the file's own value
        {FlagList::Copyright, 1, Yellow},
        {FlagList::Emphasis, 2, Yellow},
    };
    for (const auto& c : cases) {
        editor.FlagPicked(c.list, c.index);
        EXPECT_EQ(view.colour[static_cast<size_t>(c.list)], c.colour);
        EXPECT_EQ(editor.State(), EditorState::Changed);
    }
}

TEST_F(EditorTest, SaveDialogWordingFollowsModified) {
    Open(song);
    // Cancel both times, so nothing is written between the two questions and only the pick can
    // alter the wording.
    view.answers = {DialogResult::kCancel, DialogResult::kCancel};
    editor.SaveWithQuestion();
    // Private is 0 in the file already: the wording follows the fact that a pick was made, not a
    // difference in value.
    editor.FlagPicked(FlagList::Private, 0);
    editor.SaveWithQuestion();

    ASSERT_EQ(view.Kinds(), (std::vector<Kind>{Kind::Save, Kind::Save}));
    EXPECT_EQ(view.shown[0].caption, "song.mp3");
    EXPECT_EQ(view.shown[0].lines, (std::vector<std::string>{"Any flag haven't been changed.",
                                                             "Do you want to overwrite?"}));
    EXPECT_EQ(view.shown[1].lines, (std::vector<std::string>{"Some flags have been changed.",
                                                             "Do you want to save the changes?"}));
}

TEST_F(EditorTest, SaveWritesTheFirstOrEveryHeaderAsSetAtTheMomentOfSaving) {
    for (bool firstOnly : {true, false}) {
        SCOPED_TRACE(firstOnly);
        // The round before has written to the file, so each round starts again from the default
        // flags.
        dir.Write("song.mp3", Song());
        Open(song);
        editor.FlagPicked(FlagList::Emphasis, 2); // "Invalid" is written as 2
        editor.FlagPicked(FlagList::Private, 1);
        // Set after the picks: the mode counts when the save is done, not when a flag is picked.
        editor.firstFrameOnly = firstOnly;
        view.answers = {DialogResult::kOk};
        editor.SaveWithQuestion();

        EXPECT_EQ(view.Kinds(), (std::vector<Kind>{Kind::Save}));
        EXPECT_EQ(editor.State(), EditorState::Clean);
        ExpectAllColours(White);
        const auto headers = Headers(song);
        for (size_t i = 0; i < headers.size(); ++i) {
            // With firstOnly set, frame 0 is expected to hold 2 and 1 while frames 1 to 3 still
            // hold 0 and 0. Without it, all four hold 2 and 1.
            const bool changed = i == 0 || !firstOnly;
            EXPECT_EQ(FrameHeader::Emphasis(headers[i]), changed ? 2 : 0) << i;
            EXPECT_EQ(FrameHeader::Private(headers[i]), changed ? 1 : 0) << i;
            EXPECT_EQ(FrameHeader::Original(headers[i]), 1) << i;
        }
    }
}

// "Overwrite" in All Frames mode: the frames after the first keep none of
// their own flags, whether or not a list was picked since the open.
TEST_F(EditorTest, AnAllFramesSaveGivesEveryFrameTheFourValuesShown) {
    // The first frame disagrees with the others in all four flags, so any value of their own that
    // the later frames kept would show.
    const ByteVector firstDiffers = StreamBuilder()
                                        .Frames(WithFlags(1, 0, 0, 0))
                                        .Frames(WithFlags(0, 1, 1, 3), FrameCount - 1)
                                        .Bytes();
    const struct {
        const char* name;
        // With nullopt the file is saved without a pick, and the frames must still be made equal.
        // The test never sets firstFrameOnly, so it also depends on the all-frames mode being the
        // initial one.
        std::optional<FlagList> picked;
        FrameHeader::Bytes expected;
    } cases[] = {
        {"clean", std::nullopt, MakeHeader(WithFlags(1, 0, 0, 0))},
        {"copyright picked", FlagList::Copyright, MakeHeader(WithFlags(1, 0, 1, 0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("song.mp3", firstDiffers);
        Open(song);
        if (c.picked) {
            editor.FlagPicked(*c.picked, 1);
        }
        view.answers = {DialogResult::kOk};
        editor.SaveWithQuestion();

        EXPECT_EQ(view.Kinds(), (std::vector<Kind>{Kind::Save}));
        // Compares the whole four header bytes, so a save that disturbed anything besides the
        // flags in them would fail too.
        for (const FrameHeader::Bytes& header : Headers(song)) {
            EXPECT_EQ(header, c.expected);
        }
    }
}

// Files that were refused though players read them: the first frame found
// past junk, tags and padding, or by the RIFF chunks, free-format frames
// measured by the next one. They open with the first frame's flags, and an
// all-frames save writes every frame's header, as velmora-cli set does, and
// no other byte.
TEST_F(EditorTest, FilesPlayersReadOpenAndAnAllFramesSaveWritesEveryFrame) {
    const FrameSpec plain = WithFlags(1, 0, 1, 3);
    FrameSpec free = plain;
    // A bitrate index of 0 means free format in an MPEG audio header: the header does not tell the
    // frame length, so the builder is given one, 400 bytes.
    free.bitrateIndex = 0;
    free.length = 400;
    const ByteVector frames = Song(plain);
    const struct {
        const char* name;
        ByteVector bytes;
        FrameSpec spec;
        // Offset of the first frame. An ID3v2 tag takes 10 header bytes plus its body, so 10 + 20
        // + 30 bytes of padding give 60, and two tags give 30 + 20 = 50. The fact chunk adds 8
        // header and 8 data bytes: 58 becomes 74.
        size_t first;
    } cases[] = {
        {"a stray byte", StreamBuilder().Raw({0x42}).Raw(frames).Bytes(), plain, 1},
        {"zero padding after the ID3v2 tag",
         StreamBuilder().Id3v2(20).Raw(ByteVector(30, 0)).Raw(frames).Bytes(), plain, 60},
        {"two ID3v2 tags", StreamBuilder().Id3v2(20).Id3v2(10).Raw(frames).Bytes(), plain, 50},
        {"WAVE with a longer fact chunk", WaveFile(frames, WaveLayout().Fact(8)), plain, 74},
        {"WAVE of format tag 0x50", WaveFile(frames, WaveLayout().Format(0x50)), plain, 58},
        {"free format", Song(free), free, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("song.mp3", c.bytes);
        Open(song);
        // If a file did not open, the pick and the save after it would have nothing to work on, so
        // the test stops here.
        ASSERT_EQ(editor.State(), EditorState::Clean);
        EXPECT_EQ(view.selection, (std::array<int, 4>{1, 0, 1, 3}));
        editor.FlagPicked(FlagList::Original, 1);
        editor.firstFrameOnly = false;
        view.answers = {DialogResult::kOk};
        editor.SaveWithQuestion();

        EXPECT_EQ(editor.State(), EditorState::Clean);
        FrameSpec written = c.spec;
        written.original = 1;
        const FrameHeader::Bytes header = MakeHeader(written);
        // Starts from the bytes as they were and replaces only the headers, so the final
        // comparison also proves that junk, tags, chunks and audio data were left alone.
        ByteVector expected = c.bytes;
        // 400 for the free-format frames, 417 for the others. The last header after the zero
        // padding is thus expected at 60 + 3 * 417 = 1311.
        const size_t length = c.spec.length ? static_cast<size_t>(*c.spec.length) : 417;
        for (int i = 0; i < FrameCount; ++i) {
            std::copy(header.begin(), header.end(), expected.begin() + c.first + i * length);
        }
        EXPECT_TRUE(ReadFile(song) == expected);
    }
}

TEST_F(EditorTest, SavingACleanFileRewritesItAndCancelWritesNothing) {
    // Has to come before the open, since a time changed afterwards would look like a change made
    // by another program.
    SetLastWrite(song, OldTime);
    Open(song);
    view.answers = {DialogResult::kCancel};
    editor.SaveWithQuestion();
    EXPECT_TRUE(SameTime(LastWrite(song), OldTime));

    view.answers = {DialogResult::kOk};
    editor.SaveWithQuestion();
    // The bytes come out equal to the old ones, so the new time is the only sign that the clean
    // file was really written.
    EXPECT_FALSE(SameTime(LastWrite(song), OldTime)); // written, time stamp updated
    EXPECT_EQ(ReadFile(song), Song());
    EXPECT_EQ(editor.State(), EditorState::Clean);
}

TEST_F(EditorTest, EverySavePutsBackTheTimesReadAtOpen) {
    SetLastWrite(song, OldTime);
    OpenChanged();
    view.answers = {DialogResult::kOk, DialogResult::kOk};
    editor.SaveWithQuestion(); // the time stamp is updated this time
    // Makes sure the time from the open is gone from the disk. Otherwise the next save could pass
    // by just keeping the time it finds.
    ASSERT_FALSE(SameTime(LastWrite(song), OldTime));

    editor.keepTimeStamps = true;
    editor.SaveWithQuestion();
    // The time put back is the one read at open, not the one the first save left behind.
    EXPECT_TRUE(SameTime(LastWrite(song), OldTime));
    EXPECT_EQ(view.Kinds(), (std::vector<Kind>{Kind::Save, Kind::Save}));
}

// An open test apart from the load, or a save that opens the file again,
// could each meet another file under the same name.
TEST_F(EditorTest, OpenAndSaveOpenTheFileOnce) {
    // Non-blocking, so the reading loop below ends with an error once the queue is empty instead
    // of waiting for another event.
    const int watch = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // inotify merges an event into an equal one still unread: the reads and
    // closes between two opens keep them apart.
    ASSERT_GE(::inotify_add_watch(watch, song.c_str(), IN_OPEN | IN_ACCESS | IN_CLOSE), 0);
    // Putting the times back is part of the save, so it must also manage without a second open.
    editor.keepTimeStamps = true;
    OpenChanged();
    view.answers = {DialogResult::kOk};
    editor.SaveWithQuestion();
    // Until the events are counted the test may not call ReadFile() or Headers() on song, as their
    // own opens would be counted too.
    ASSERT_EQ(editor.State(), EditorState::Clean);

    int opens = 0;
    // Event headers are read straight out of this buffer, so it needs their alignment.
    alignas(inotify_event) char events[4096];
    for (ssize_t got = 0; (got = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
            // Records vary in length: a fixed header is followed by len bytes of name, and the
            // next record starts after both.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    EXPECT_EQ(opens, 1);
}

// A user who may write a file but does not own it cannot set its time: the
// flags are saved all the same, and the window says what it could not do.
TEST_F(EditorTest, ASaveWhoseTimeCannotBePutBackSaysSo) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as a user who may write but not own a file";
    }
    SetLastWrite(song, OldTime);
    // The child gives up root and still has to pass through the folder and write the file, so both
    // are opened up to other users first.
    ASSERT_EQ(::chmod(dir.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(song.c_str(), 0666), 0);
    const pid_t child = ::fork();
    // Only a child process may give up root, because the test process could not get it back. The
    // child works on copies of editor and view, reports through its exit code, and leaves by _exit
    // so that no destructor or test framework code runs twice.
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        editor.keepTimeStamps = true;
        OpenChanged();
        const bool saved = editor.SaveCurrentFile();
        // The note, then the system's reason.
        const std::string_view note = SingleFileEditor::kTimeNotKeptNote;
        // The size check demands some text between the note and the closing characters, so a note
        // without a reason fails.
        const bool told = view.note.starts_with(note) && view.note.ends_with(").") &&
                          view.note.size() > note.size() + 2;
        ::_exit(saved && told && editor.State() == EditorState::Clean ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit code 0 means all went well, 1 that the save, the note or the state was wrong, and 2
    // that root could not be given up.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(FrameHeader::Copyright(Headers(song)[0]), 1);
    EXPECT_FALSE(SameTime(LastWrite(song), OldTime));

    // The next open takes the note away.
    view.note = "left from before";
    // The child's note stayed in the child's memory, so this process planted one of its own for
    // the open to remove.
    Open(song);
    EXPECT_EQ(view.note, "");
}

TEST_F(EditorTest, SaveRefusesAFileChangedOnDiskSinceOpenOrSinceTheLastSave) {
    const ByteVector theirs = Song(WithFlags(0, 0, 0, 1));
    // The stamp to compare with comes from the open in the first round and from the editor's own
    // save in the second. A new pick after that save makes the state Changed again.
    for (bool savedBefore : {false, true}) {
        SCOPED_TRACE(savedBefore);
        dir.Write("song.mp3", Song());
        OpenChanged();
        if (savedBefore) {
            ASSERT_TRUE(editor.SaveCurrentFile());
            editor.FlagPicked(FlagList::Private, 1);
        }
        dir.Write("song.mp3", theirs);
        // The foreign file has the same size and an older time than the one opened, so a check for
        // a newer time alone would miss it.
        SetLastWrite(song, OldTime);
        // OK answers the save question, Cancel declines to open the file again. The pending change
        // then stays, and so do the other program's bytes.
        view.answers = {DialogResult::kOk, DialogResult::kCancel};
        editor.SaveWithQuestion();

        EXPECT_EQ(view.Kinds(), (std::vector<Kind>{Kind::Save, Kind::ChangedOnDisk}));
        EXPECT_EQ(view.shown[1].caption, "song.mp3");
        EXPECT_EQ(view.shown[1].lines,
                  (std::vector<std::string>{
                      "The file was changed by another program after it was opened.",
                      "Open it again to edit it."}));
        EXPECT_EQ(editor.State(), EditorState::Changed);
        EXPECT_EQ(ReadFile(song), theirs);
    }
}

// Reopen drops the pending changes and shows the file as the other program
// left it; the next save then works. The same answer ends the question of a
// close or an open, which then does not go on.
TEST_F(EditorTest, ARefusedSaveOffersToOpenTheFileAgain) {
    const ByteVector theirs = Song(WithFlags(0, 0, 0, 1));
    enum class Route { Save, Close, Open };
    for (Route route : {Route::Save, Route::Close, Route::Open}) {
        SCOPED_TRACE(static_cast<int>(route));
        dir.Write("song.mp3", Song());
        OpenChanged();
        dir.Write("song.mp3", theirs);
        // Set for each route but meant for none: the open route checks that this answer is still
        // waiting, which proves the file dialog never appeared.
        view.openDialogAnswers = {other};
        switch (route) {
        case Route::Save:
            view.answers = {DialogResult::kOk, DialogResult::kOk};
            editor.SaveWithQuestion();
            break;
        case Route::Close:
            view.answers = {DialogResult::kYes, DialogResult::kOk};
            // After the reopen nothing is unsaved, yet the close must not go on, as the user has
            // just been given a different file to look at.
            EXPECT_FALSE(editor.MayClose());
            break;
        case Route::Open:
            view.answers = {DialogResult::kYes, DialogResult::kOk};
            editor.OpenChosenFile();
            EXPECT_EQ(view.openDialogAnswers.size(), 1U);
            break;
        }
        // Only the last dialog is compared, since the first is the save question on one route and
        // the unsaved-changes question on the others.
        EXPECT_EQ(view.Kinds().back(), Kind::ChangedOnDisk);
        EXPECT_EQ(editor.FileName(), song);
        EXPECT_EQ(editor.State(), EditorState::Clean);
        EXPECT_EQ(view.selection, (std::array<int, 4>{0, 0, 0, 1}));
        ExpectAllColours(White);
        EXPECT_EQ(ReadFile(song), theirs);

        editor.FlagPicked(FlagList::Copyright, 1);
        ASSERT_TRUE(editor.SaveCurrentFile());
        EXPECT_EQ(FrameHeader::Copyright(Headers(song)[0]), 1);
        // Emphasis 1 came from the other program and was never picked here, so the save must have
        // worked from the file as read again.
        EXPECT_EQ(FrameHeader::Emphasis(Headers(song)[0]), 1);
        view.shown.clear();
    }
}

TEST_F(EditorTest, SaveRefusesAChangeThatKeptTheFilesSizeAndTime) {
    // As the multiple-file window leaves a file when it keeps its time stamps.
    SetLastWrite(song, OldTime);
    OpenChanged();
    editor.keepTimeStamps = true;
    ASSERT_TRUE(editor.SaveCurrentFile());
    editor.FlagPicked(FlagList::Private, 1);
    // Let the clock that stamps a file's changes move on.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const ByteVector theirs = Song(WithFlags(0, 0, 0, 1));
    dir.Write("song.mp3", theirs);
    // Size and last-write time now match the editor's last save exactly. The change time still
    // moves on, because utimensat cannot set it to a chosen value.
    SetLastWrite(song, OldTime);

    EXPECT_FALSE(editor.SaveCurrentFile());
    EXPECT_EQ(ReadFile(song), theirs);
}

TEST_F(EditorTest, TheStampLeftByOurOwnSaveIsTheOneTheNextSaveExpects) {
    // With the times put back, the file's last-write time after a save is the
    // one from before it: only the stamp taken after putting them back matches.
    SetLastWrite(song, OldTime);
    OpenChanged();
    editor.keepTimeStamps = true;
    // The first save is checked against the stamp from the open, and only later ones against a
    // stamp the editor left itself, so a single round would prove nothing. The emphasis picked is
    // 0, 1, then 2.
    for (int save = 0; save < 3; ++save) {
        SCOPED_TRACE(save);
        editor.FlagPicked(FlagList::Emphasis, save);
        ASSERT_TRUE(editor.SaveCurrentFile());
        EXPECT_EQ(FrameHeader::Emphasis(Headers(song)[1]), save);
        EXPECT_TRUE(SameTime(LastWrite(song), OldTime));
    }
}

// Lets writes reach only the first limit bytes of any file while it lives.
class FileSizeLimit {
  public:
    // Lowers the soft limit alone and keeps the hard one, so the old value can be restored without
    // privileges. The limit holds for the whole process, so keep the object's scope small.
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // A write past the limit raises SIGXFSZ, which would end the process by default. Ignored,
        // it lets the write fail with an error the editor can handle.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{limit, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // The limit goes back first. With the old handler restored earlier, a write in between could
    // still kill the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would put the old limit back when it died, while the original is still meant to hold
    // it down.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

TEST_F(EditorTest, ASaveThatBrokeOffHalfWayCanBeDoneAgain) {
    OpenChanged();
    {
        // Half of 1668 bytes is 834, so the headers at 0 and 417 can be written and those at 834
        // and 1251 cannot. The inner block lifts the limit before the second try.
        const FileSizeLimit limit(ReadFile(song).size() / 2);
        ASSERT_FALSE(editor.SaveCurrentFile());
    }
    EXPECT_EQ(editor.State(), EditorState::Changed);
    // Only the first half was written: the file changed, but by us.
    ASSERT_TRUE(editor.SaveCurrentFile());
    for (const auto& header : Headers(song))
        EXPECT_EQ(FrameHeader::Copyright(header), 1);
}

TEST_F(EditorTest, SaveWithNoFileDoesNothing) {
    editor.SaveWithQuestion();
    EXPECT_TRUE(view.shown.empty());
    EXPECT_EQ(editor.State(), EditorState::NoFile);
}

// The unsaved-changes question, through the Open command, a drop and closing.
TEST_F(EditorTest, QuestionAnswersDecideWhetherTheCallerGoesOn) {
    const struct {
        const char* name;
        // An int and not a named result, so that 0 can stand for a dialog closed without a button.
        // It must act like Cancel.
        int answer;
        bool saveFails;
        std::vector<Kind> dialogs;
        bool goesOn;
        bool fileSaved;
    } cases[] = {
        {"Yes", DialogResult::kYes, false, {Kind::FlagChanged}, true, true},
        {"No", DialogResult::kNo, false, {Kind::FlagChanged}, true, false},
        {"Cancel", DialogResult::kCancel, false, {Kind::FlagChanged}, false, false},
        {"closed otherwise", 0, false, {Kind::FlagChanged}, false, false},
        {"Yes, save fails",
         DialogResult::kYes,
         true,
         {Kind::FlagChanged, Kind::RewriteFail},
         false,
         false},
    };
    enum class Route { Open, Drop, Close };
    for (Route route : {Route::Open, Route::Drop, Route::Close}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", route " << static_cast<int>(route));
            dir.Write("song.mp3", Song());
            OpenChanged();
            view.openDialogFolders.clear();
            if (c.saveFails) {
                // Makes each write fail as a broken disk would, with errno set and -1 returned, so
                // Yes leads to the failure dialog and the caller must stop.
                RegularFile::SetWriteFunctionForTesting([](int, const void*, size_t, off_t) {
                    errno = EIO;
                    return ssize_t{-1};
                });
            }
            view.answers = {c.answer};
            view.openDialogAnswers = {other};

            bool wentOn = false;
            switch (route) {
            case Route::Open:
                editor.OpenChosenFile();
                // The file dialog records the folder it starts in, so an entry here means the
                // question let the command go on. The list was cleared before this case.
                wentOn = !view.openDialogFolders.empty();
                EXPECT_EQ(editor.FileName(), wentOn ? other : song);
                break;
            case Route::Drop:
                editor.DropFiles({other});
                wentOn = view.broughtToFront > 0;
                // The counter outlives the case, so without this reset the next drop would seem to
                // have gone on.
                view.broughtToFront = 0;
                EXPECT_EQ(editor.FileName(), wentOn ? other : song);
                break;
            case Route::Close:
                wentOn = editor.MayClose();
                break;
            }
            // The replacement is shared by the whole process. Left in place, it would break the
            // saves of the following cases and tests.
            RegularFile::SetWriteFunctionForTesting({});

            EXPECT_EQ(view.Kinds(), c.dialogs);
            EXPECT_EQ(view.shown[0].caption, "song.mp3");
            EXPECT_EQ(wentOn, c.goesOn);
            if (!c.goesOn) {
                EXPECT_EQ(editor.State(), EditorState::Changed);
            }
            if (!c.saveFails) {
                EXPECT_EQ(FrameHeader::Copyright(Headers(song)[0]), c.fileSaved ? 1 : 0);
            }
        }
    }
}

TEST_F(EditorTest, NoQuestionWithoutChanges) {
    // Asked with no file open at all, then again below with a clean one.
    EXPECT_TRUE(editor.MayClose());
    Open(song);
    EXPECT_TRUE(editor.MayClose());
    editor.DropFiles({other});
    EXPECT_TRUE(view.shown.empty());
    EXPECT_EQ(editor.FileName(), other);
}

TEST_F(EditorTest, OpenDialogStartsInTheFolderOfTheFileChosenLast) {
    const std::string sub = dir.Path("sub");
    std::filesystem::create_directory(sub);
    editor.initialFolder = "/start";
    view.openDialogAnswers = {sub + "/missing.mp3", std::nullopt, song};
    editor.OpenChosenFile(); // the folder changes even when the open fails
    editor.OpenChosenFile(); // cancelled
    editor.OpenChosenFile();
    // The second dialog starts in sub although opening from there failed, and the third still does
    // because a cancelled dialog leaves the folder alone.
    EXPECT_EQ(view.openDialogFolders, (std::vector<std::string>{"/start", sub, sub}));
    EXPECT_EQ(editor.initialFolder, std::filesystem::path(song).parent_path().string());
}

TEST_F(EditorTest, NoThenCancellingTheOpenDialogKeepsTheChangedFile) {
    OpenChanged();
    view.answers = {DialogResult::kNo};
    view.openDialogAnswers = {std::nullopt};
    editor.OpenChosenFile();
    EXPECT_EQ(editor.FileName(), song);
    // No does not throw the change away at once: it is lost only when another file is really
    // chosen.
    EXPECT_EQ(editor.State(), EditorState::Changed);
}

TEST_F(EditorTest, ADropOpensTheFirstPathWhole) {
    // Longer than the 254 characters a fixed buffer would keep.
    std::string folder = dir.Path(std::string(100, 'a'));
    folder += "/" + std::string(100, 'b');
    folder += "/" + std::string(100, 'c');
    std::filesystem::create_directories(folder);
    const std::string deep = folder + "/song.mp3";
    std::filesystem::copy_file(other, deep);

    editor.initialFolder = "/start";
    editor.DropFiles({deep, song});
    EXPECT_EQ(editor.FileName(), deep);
    EXPECT_EQ(view.pathText, deep);
    EXPECT_EQ(view.broughtToFront, 1);
    // Unlike the Open command, a drop does not move the folder the next file dialog starts in.
    EXPECT_EQ(editor.initialFolder, "/start");
}

TEST_F(EditorTest, ARelativePathIsShownAndKeptAsAnAbsoluteOne) {
    std::filesystem::create_directory(dir.Path("sub"));
    const std::filesystem::path before = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back at the end. Only EXPECT
    // is used in between, as an ASSERT would return before that.
    std::filesystem::current_path(dir.Path("sub"));
    for (const char* given : {"../song.mp3", "./../song.mp3"}) {
        editor.OpenFromCommandLine({given});
        // A leading "./" is dropped but ".." is kept, so both spellings give sub/../song.mp3.
        // Folding ".." away as text could name another file where sub is a symbolic link.
        EXPECT_EQ(editor.FileName(), dir.Path("sub/../song.mp3")) << given;
        EXPECT_EQ(view.pathText, editor.FileName());
    }
    editor.DropFiles({"../other.mp3"});
    EXPECT_EQ(view.pathText, dir.Path("sub/../other.mp3"));
    // A hand-edited recent file.
    editor.OpenRecentFile("./../song.mp3");
    EXPECT_EQ(view.pathText, dir.Path("sub/../song.mp3"));
    std::filesystem::current_path(before);
}

TEST_F(EditorTest, OnlyOneArgumentNamingAnythingButAFolderIsOpenedAtStart) {
    const std::string text = dir.Write("text.mp3", StreamBuilder().Text("no audio").Bytes());
    // Opened as the Open command opens it: refused at once, never read.
    const std::string fifo = dir.Path("pipe.mp3");
    // Opening a pipe for reading normally waits for a writer, and here there is none, so an editor
    // that did not refuse it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::vector<std::string> arguments;
        std::string opened;
        std::vector<Kind> dialogs;
    } cases[] = {
        {{song}, song, {}},
        {{}, "", {}},
        {{song, other}, "", {}},
        {{dir.Path("missing.mp3")}, "", {Kind::CannotOpen}},
        {{dir.Path("")}, "", {}},
        {{text}, "", {Kind::Unsupported}},
        {{fifo}, "", {Kind::CannotOpen}},
    };
    for (const auto& c : cases) {
        // A new view and editor for each case, so an empty file name means nothing was opened, not
        // that an earlier file was closed.
        FakeEditorView freshView;
        SingleFileEditor fresh(freshView);
        fresh.OpenFromCommandLine(c.arguments);
        EXPECT_EQ(fresh.FileName(), c.opened);
        EXPECT_EQ(freshView.Kinds(), c.dialogs);
    }
}

// Every file opened, by whatever way, is offered again; one that failed is
// not. Opening from the list asks about unsaved changes first.
TEST_F(EditorTest, EveryFileOpenedComesFirstInTheRecentFiles) {
    const std::string dropped = dir.Write("dropped.mp3", Song());
    Open(song);
    view.openDialogAnswers = {other};
    editor.OpenChosenFile();
    editor.DropFiles({dropped});
    editor.DropFiles({dir.Path("missing.mp3")});
    // Newest first, without the missing file. Opening other again moves it to the front, and song
    // then passes it, which gives song, other, dropped at the end with no path listed twice.
    EXPECT_EQ(editor.recentFiles.Paths(), (std::vector<std::string>{dropped, other, song}));

    editor.OpenRecentFile(other);
    editor.FlagPicked(FlagList::Private, 1);
    view.answers = {DialogResult::kCancel};
    editor.OpenRecentFile(song);
    EXPECT_EQ(editor.FileName(), other);
    EXPECT_TRUE(editor.Modified());
    view.answers = {DialogResult::kNo};
    editor.OpenRecentFile(song);
    EXPECT_EQ(editor.State(), EditorState::Clean);
    EXPECT_EQ(view.pathText, song);
    EXPECT_EQ(editor.recentFiles.Paths(), (std::vector<std::string>{song, other, dropped}));
}

} // namespace
