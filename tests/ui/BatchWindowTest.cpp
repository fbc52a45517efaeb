// SPDX-License-Identifier: GPL-3.0-or-later
#include "batchwindow/BatchWindow.h"
#include "dialogs/MessageDialog.h"
#include "tests/support/StreamBuilder.h"
#include "tests/ui/ModalDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace velmora;
using namespace testsupport;

namespace {

// A file manager's drop: one "file:" URI a line, the path's bytes
// percent-encoded, whatever their encoding.
QByteArray UriList(const std::vector<std::string>& paths) {
    // Slashes are exempt from the encoding, so the path keeps its shape. The bytes are never
    // decoded as text: a file named b, byte FF, .mp3 goes out as "b%FF.mp3", which lets a test
    // drop names that are not valid UTF-8.
    QByteArray list;
    for (const std::string& path : paths)
        list += "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
    return list;
}

// Delivers a drop as Qt does: to the innermost widget under the point that
// takes drops, looking no further than the window. False when none takes it;
// else the action the window took goes to taken.
bool DropAt(QWidget* window, QPoint point, const std::vector<std::string>& paths,
            Qt::DropActions actions = Qt::CopyAction, Qt::DropAction* taken = nullptr) {
    // childAt() returns null where no child covers the point; the window itself is then the first
    // candidate. Otherwise the point is converted, since a drag event carries a position in the
    // coordinates of the widget that receives it.
    QWidget* target = window->childAt(point);
    QPoint at = point;
    if (target == nullptr) {
        target = window;
    } else {
        at = target->mapFrom(window, point);
    }
    // Climbs towards the window until a widget takes drops. The point is mapped while target is
    // still the child; mapping it after the step to the parent would apply the wrong offset.
    while (!target->acceptDrops()) {
        if (target->isWindow())
            return false;
        at = target->mapToParent(at);
        target = target->parentWidget();
    }
    // sendEvent() delivers before it returns, so both events can point at this local object
    // without handing over ownership.
    QMimeData data;
    data.setData("text/uri-list", UriList(paths));
    // Shift asks for a move, where the source allows one.
    const Qt::KeyboardModifiers keys =
        actions & Qt::MoveAction ? Qt::ShiftModifier : Qt::NoModifier;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &enter);
    // A widget that refuses the enter event gets no drop event, and taken then keeps the value its
    // caller gave it.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &drop);
    // The action is passed on even when the drop itself is not accepted; the return value tells
    // the two cases apart.
    if (taken != nullptr)
        *taken = drop.dropAction();
    return drop.isAccepted();
}

// The control's middle in window coordinates, which is what DropAt expects, however deeply the
// control is nested.
QPoint CentreOf(QWidget* window, QWidget* control) {
    return control->mapTo(window, control->rect().center());
}

class BatchWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = std::make_unique<BatchWindow>([this] { return listLook_; });
        // Replaces whatever settings the window was built with, so that a test depends on the
        // defaults and on the lines that follow.
        window_->settings() = BatchSettings{};
        window_->settings().checkItems = true;
        window_->settings().choices.setCopyrighted = true;
        window_->settings().choices.copyrightedIndex = 1;
        window_->show();
        // Drops are aimed with childAt() and control geometry, so the tests must wait until the
        // window is laid out and on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    }
    void TearDown() override { window_->close(); }

    QWidget* Window() const { return window_.get(); }

    // Three default frames with nothing in front, whatever the suffix: a .wav or .mp2 name gets
    // the same bare MPEG bytes. The first header therefore starts at offset 0, which Rewritten()
    // relies on.
    std::string Good(const std::string& name) {
        return dir_.Write(name, StreamBuilder().Frames(FrameSpec{}, 3).Bytes());
    }
    static bool Rewritten(const std::string& path) { return (ReadFile(path)[3] >> 3) & 1; }

    // Paths by their place in the list, not by the row they are shown in; sorting and filtering
    // change the rows of Shown() but not this order.
    std::vector<std::string> Listed() const {
        std::vector<std::string> paths;
        for (int i = 0; i < window_->fileList()->count(); ++i)
            paths.push_back(window_->fileList()->pathAt(i));
        return paths;
    }
    bool Checked(int index) const { return window_->fileList()->checkedAt(index); }

    // Waits until every listed file has been read whole, or could not be.
    bool AllRead() const {
        // qWaitFor() keeps processing events while it waits, so results from the background
        // reading can arrive. A file counts as finished once it is no longer Unread and is either
        // unreadable or read to Whole depth. After 20 seconds the result is false instead of a
        // hang.
        return QTest::qWaitFor(
            [this] {
                for (int i = 0; i < window_->fileList()->count(); ++i) {
                    const FileFacts facts = window_->fileList()->factsAt(i);
                    if (facts.depth == FileFacts::Depth::Unread ||
                        (facts.Readable() && facts.depth != FileFacts::Depth::Whole))
                        return false;
                }
                return true;
            },
            20000);
    }
    // The texts of the list as it shows them, row by row: the file's name,
    // then the other columns.
    std::vector<std::vector<QString>> Shown() const {
        const QAbstractItemModel* shown = window_->fileList()->model();
        std::vector<std::vector<QString>> rows;
        for (int row = 0; row < shown->rowCount(); ++row) {
            // The first column is cut down to the file name, so that expected rows need not
            // contain the temporary folder's path.
            std::vector<QString> cells{
                QFileInfo(shown->index(row, 0).data().toString()).fileName()};
            for (int column = 1; column < shown->columnCount(); ++column)
                cells.push_back(shown->index(row, column).data().toString());
            rows.push_back(cells);
        }
        return rows;
    }

    // Members are destroyed in reverse order, so the window goes first, while the text look its
    // callback reads and the folder holding its files still exist.
    TempDir dir_;
    TextLook listLook_;
    std::unique_ptr<BatchWindow> window_;
};

TEST_F(BatchWindowTest, RewriteUpdatesTheListCounterAndCaptionAndDefersAClose) {
    // A name that is not valid UTF-8 is rewritten under its own bytes.
    const std::string a = Good("a.mp3");
    const std::string b = Good("b\xff.mp3");
    const std::string c = Good("c.mp3");
    ASSERT_TRUE(DropAt(Window(), CentreOf(Window(), window_->fileList()), {a, b, c}));
    ASSERT_EQ(Listed(), (std::vector<std::string>{a, b, c}));
    // Leaves two of the three files checked, which is why the counter, the count label and the bar
    // are all expected to end at 2 and not at 3.
    window_->fileList()->setCheckedAt(2, false);

    // Both flags start at the value that fails the test, so a callback that never runs cannot pass
    // unnoticed.
    bool buttonsEnabledDuringBatch = true;
    bool visibleAfterCloseRequest = false;
    // Queued before the click and run from inside it, when the batch hands events on. Visibility
    // is read right after close(), while the batch is still under way.
    QTimer::singleShot(0, Window(), [&] {
        buttonsEnabledDuringBatch =
            window_->browseButton()->isEnabled() || window_->rewriteButton()->isEnabled() ||
            window_->settingsButton()->isEnabled() || window_->folderButton()->isEnabled();
        window_->close();
        visibleAfterCloseRequest = window_->isVisible();
    });
    QTest::mouseClick(window_->rewriteButton(), Qt::LeftButton);

    EXPECT_FALSE(buttonsEnabledDuringBatch);
    EXPECT_TRUE(visibleAfterCloseRequest);
    EXPECT_TRUE(Rewritten(a));
    EXPECT_TRUE(Rewritten(b));
    EXPECT_FALSE(Rewritten(c));
    EXPECT_EQ(window_->runningNumberLabel()->text(), "2");
    EXPECT_EQ(window_->fileCountLabel()->text(), "2 Files");
    EXPECT_EQ(window_->windowTitle(), "Rewriting: OK");
    EXPECT_EQ(window_->progressBar()->value(), 2);
    EXPECT_EQ(window_->progressBar()->maximum(), 2);
    ASSERT_EQ(Listed().size(), 3u);
    // The marks of the first two files are cleared by their rewrite; the third was cleared above
    // by the test.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Checked(i)) << i;
    EXPECT_TRUE(window_->rewriteButton()->isEnabled());
    // The close asked for during the batch happens once it has ended.
    EXPECT_FALSE(window_->isVisible());

    // Opening again starts empty, in the path field's font and colour.
    listLook_.font = QFont("DejaVu Sans", 17);
    listLook_.colour = QColor(0, 0, 255);
    window_->show();
    EXPECT_EQ(window_->fileList()->count(), 0);
    EXPECT_EQ(window_->windowTitle(), "Multiple File Browser");
    EXPECT_EQ(window_->fileCountLabel()->text(), "0 Files");
    EXPECT_EQ(window_->fileList()->font(), listLook_.font);
    EXPECT_EQ(window_->fileList()->palette().color(QPalette::Text), QColor(0, 0, 255));
}

TEST_F(BatchWindowTest, AFileDroppedWhileTheLastFileIsRewrittenIsReachedByTheSameBatch) {
    const std::string first = Good("first.mp3");
    const std::string dropped = Good("dropped.mp3");
    ASSERT_TRUE(DropAt(Window(), CentreOf(Window(), window_->fileList()), {first}));

    // Arrives while the batch hands events on before rewriting its one file.
    QTimer::singleShot(0, Window(), [&] {
        EXPECT_TRUE(DropAt(Window(), CentreOf(Window(), window_->fileList()), {dropped}));
    });
    window_->rewriteButton()->click();

    EXPECT_TRUE(Rewritten(first));
    EXPECT_TRUE(Rewritten(dropped));
    // The running number counts the dropped file too and reaches 2, while the count label still
    // shows the one file that was checked when Rewrite was pressed. The new file joins at place 1
    // with its mark set, because checkItems is on, and loses the mark once it is rewritten.
    EXPECT_EQ(window_->runningNumberLabel()->text(), "2");
    EXPECT_EQ(window_->fileCountLabel()->text(), "1 Files");
    EXPECT_FALSE(Checked(1));
}

// Stop, and Esc wherever the keyboard stands, end a running batch before its
// next file. The keyboard goes from Rewrite to Stop, and back at the end.
TEST_F(BatchWindowTest, StopAndEscEndARunningBatchBeforeItsNextFile) {
    window_->activateWindow();
    const std::function<void()> ways[] = {
        [this] { QTest::keyClick(window_->stopButton(), Qt::Key_Space); },
        [this] { QTest::keyClick(window_->fileList(), Qt::Key_Escape); },
    };
    int run = 0;
    for (const auto& stop : ways) {
        SCOPED_TRACE(run);
        window_->fileList()->clearItems();
        // The run number goes into the names, giving 0a.mp3 and then 1a.mp3, so the second run
        // starts with files of its own.
        const std::vector<std::string> paths = {Good(std::to_string(run) + "a.mp3"),
                                                Good(std::to_string(run) + "b.mp3")};
        ++run;
        ASSERT_TRUE(DropAt(Window(), CentreOf(Window(), window_->fileList()), paths));
        EXPECT_FALSE(window_->stopButton()->isEnabled());
        window_->rewriteButton()->setFocus();

        bool stopEnabled = false;
        QWidget* keyboardDuringBatch = nullptr;
        // Taken while the batch hands events on before its first file.
        QTimer::singleShot(0, Window(), [&] {
            stopEnabled = window_->stopButton()->isEnabled();
            // The focus must be read before the next line moves it. Moving it to the list shows
            // that stopping does not depend on the keyboard being on Stop.
            keyboardDuringBatch = window_->focusWidget();
            window_->fileList()->setFocus();
            stop();
        });
        QTest::keyClick(window_->rewriteButton(), Qt::Key_Space);

        EXPECT_TRUE(stopEnabled);
        EXPECT_EQ(keyboardDuringBatch, window_->stopButton());
        EXPECT_EQ(window_->windowTitle(), "Canceled");
        EXPECT_FALSE(Rewritten(paths[0]));
        EXPECT_FALSE(Rewritten(paths[1]));
        // A file the batch did not reach keeps its mark, so pressing Rewrite again would take it
        // up.
        EXPECT_TRUE(Checked(0));
        EXPECT_TRUE(window_->isVisible());
        EXPECT_FALSE(window_->stopButton()->isEnabled());
        EXPECT_TRUE(window_->rewriteButton()->isEnabled());
    }
    // The keyboard on Stop at the end goes back to Rewrite.
    QTimer::singleShot(0, Window(), [&] { window_->stopButton()->click(); });
    window_->rewriteButton()->setFocus();
    QTest::keyClick(window_->rewriteButton(), Qt::Key_Space);
    EXPECT_EQ(window_->focusWidget(), window_->rewriteButton());
}

TEST_F(BatchWindowTest, AFailingFileShowsThePromptWithItsNameAndMessage) {
    // Path() is used without Write(), so nothing exists under this name. The list still takes it,
    // and the error appears when the batch tries to open it.
    const std::string missing = dir_.Path("gone.mp3");
    const std::string after = Good("after.mp3");
    ASSERT_TRUE(DropAt(Window(), CentreOf(Window(), window_->fileList()), {missing, after}));

    QString caption;
    QString firstLine;
    QTimer poll;
    // The click on Rewrite does not return while the prompt is open, so the prompt has to be
    // answered from a timer running in its event loop. Until it appears the cast gives null and
    // the next tick tries again; the timer is stopped first so that the answer is given once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* prompt = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
        if (prompt == nullptr)
            return;
        poll.stop();
        caption = prompt->windowTitle();
        firstLine = prompt->line(0);
        prompt->button(1)->click(); // Cancel
    });
    poll.start(10);
    window_->rewriteButton()->click();

    EXPECT_EQ(caption, "gone.mp3");
    EXPECT_EQ(firstLine, "Cannot open the file.");
    // Cancel ends the batch at the failing file: the one behind it is untouched, and both keep
    // their marks.
    EXPECT_EQ(window_->windowTitle(), "Canceled");
    EXPECT_FALSE(Rewritten(after));
    EXPECT_TRUE(Checked(0));
    EXPECT_TRUE(Checked(1));
}

// The counter, the bar and the caption follow the batch a few times a second,
// not per file; a prompt shows them at the failing file and the end at their
// final values, with the check marks cleared file by file.
TEST_F(BatchWindowTest, CounterBarAndCaptionShowThePromptsFileAndTheFinalState) {
    constexpr int kFiles = 40;
    // A zero-based place: files 0 to 19 come before the failing one and 21 to 39 after it, so the
    // state at the prompt differs from both the start and the end.
    constexpr int kFailing = 20;
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i)
        paths.push_back(i == kFailing ? dir_.Path("gone.mp3") : Good(std::to_string(i) + ".mp3"));
    window_->settings().removeItems = false;
    ASSERT_TRUE(DropAt(Window(), CentreOf(Window(), window_->fileList()), paths));

    QString numberAtPrompt;
    QString captionAtPrompt;
    // -1 is a value neither figure can take, so the expectations fail if the prompt never shows.
    int barAtPrompt = -1;
    int checkedAtPrompt = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* prompt = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
        if (prompt == nullptr)
            return;
        poll.stop();
        numberAtPrompt = window_->runningNumberLabel()->text();
        captionAtPrompt = window_->windowTitle();
        barAtPrompt = window_->progressBar()->value();
        checkedAtPrompt = 0;
        for (int i = 0; i < kFiles; ++i)
            checkedAtPrompt += Checked(i) ? 1 : 0;
        prompt->button(0)->click(); // Continue
    });
    poll.start(5);
    window_->rewriteButton()->click();

    // The number names the file in hand, 20 + 1 = 21, while the bar counts the files already
    // finished, 20. Files 0 to 19 have lost their marks by then, which leaves 40 - 20 = 20
    // checked, the failing one among them.
    EXPECT_EQ(numberAtPrompt, QString::number(kFailing + 1));
    EXPECT_EQ(captionAtPrompt, "Rewriting: gone.mp3");
    EXPECT_EQ(barAtPrompt, kFailing);
    EXPECT_EQ(checkedAtPrompt, kFiles - kFailing);
    // After Continue the failing file counts as dealt with, so number and bar both reach 40. The
    // failure remains visible in the caption and in the one mark left set.
    EXPECT_EQ(window_->runningNumberLabel()->text(), QString::number(kFiles));
    EXPECT_EQ(window_->progressBar()->value(), kFiles);
    EXPECT_EQ(window_->progressBar()->maximum(), kFiles);
    EXPECT_EQ(window_->windowTitle(), "Rewriting: 1 failed");
    for (int i = 0; i < kFiles; ++i)
        EXPECT_EQ(Checked(i), i == kFailing) << i;
}

TEST_F(BatchWindowTest, OnlyTheListTakesDrops) {
    const std::string file = Good("song.mp3");
    std::filesystem::create_directories(dir_.Path("folder"));
    const std::string inFolder = Good("folder/in.wav");

    // A drop on these controls climbs through their parents up to the window, so a refusal here
    // also shows that neither the window nor a container in between accepts drops.
    for (QWidget* control : std::initializer_list<QWidget*>{
             window_->rewriteButton(), window_->settingsButton(), window_->checkAllButton(),
             window_->rewrittenLabel(), window_->progressBar(), window_->fileCountLabel()}) {
        EXPECT_FALSE(DropAt(Window(), CentreOf(Window(), control), {file}))
            << control->objectName().toStdString();
    }
    EXPECT_FALSE(DropAt(Window(), QPoint(1, 1), {file}));
    EXPECT_EQ(window_->fileList()->count(), 0);

    // A dropped folder is replaced by the file inside it, at the folder's place in the drop:
    // in.wav comes before song.mp3 because the folder was named first.
    EXPECT_TRUE(
        DropAt(Window(), CentreOf(Window(), window_->fileList()), {dir_.Path("folder"), file}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{inFolder, file}));
}

TEST_F(BatchWindowTest, TheListTakesADropAsACopyNeverAsAMove) {
    const std::string file = Good("song.mp3");
    const QPoint list = CentreOf(Window(), window_->fileList());

    // A file manager deletes what it moved; the list only reads the paths.
    EXPECT_FALSE(DropAt(Window(), list, {file}, Qt::MoveAction));
    EXPECT_EQ(window_->fileList()->count(), 0);
    Qt::DropAction taken = Qt::IgnoreAction;
    // With both actions offered DropAt still holds Shift, which asks for a move. CopyAction must
    // therefore be the list's own choice, and taken starts at IgnoreAction so that an unset value
    // would show.
    EXPECT_TRUE(DropAt(Window(), list, {file}, Qt::CopyAction | Qt::MoveAction, &taken));
    EXPECT_EQ(taken, Qt::CopyAction);
    EXPECT_EQ(Listed(), std::vector<std::string>{file});
}

TEST_F(BatchWindowTest, TheSmallButtonsShowTheirBoxesAndSetEveryMark) {
    // Dropped files now arrive unchecked, so the first button has something to change. The files
    // need not exist, since this test looks at the marks and never rewrites.
    window_->settings().checkItems = false;
    ASSERT_TRUE(DropAt(Window(), CentreOf(Window(), window_->fileList()),
                       {dir_.Path("a.mp3"), dir_.Path("b.mp3")}));
    // An icon whose image cannot be loaded yields a null pixmap, so this catches a missing
    // picture.
    EXPECT_FALSE(window_->checkAllButton()->icon().pixmap(16, 16).isNull());
    EXPECT_FALSE(window_->uncheckAllButton()->icon().pixmap(16, 16).isNull());

    QTest::mouseClick(window_->checkAllButton(), Qt::LeftButton);
    EXPECT_TRUE(Checked(0));
    EXPECT_TRUE(Checked(1));
    QTest::mouseClick(window_->uncheckAllButton(), Qt::LeftButton);
    EXPECT_FALSE(Checked(0));
    EXPECT_FALSE(Checked(1));
}

// What each file is marked as shows once the files are read in the
// background; the columns sort without moving the items' places.
TEST_F(BatchWindowTest, TheColumnsShowEachFilesFlagsAndHealthAndSort) {
    const std::string plain =
        dir_.Write("b.mp3", StreamBuilder().Frames(WithFlags(0, 1, 0, 2), 3).Bytes());
    // The private bit is 1 in the first frame and 0 in the next two. The column shows the first
    // frame's value with "mixed" added, and Health reports the disagreement; the other flags agree
    // across the frames.
    const std::string mixed = dir_.Write(
        "a.mp3",
        StreamBuilder().Frames(WithFlags(1, 0, 1, 1)).Frames(WithFlags(0, 0, 1, 1), 2).Bytes());
    const std::string text = dir_.Write("c.mp3", StreamBuilder().Text("no audio").Bytes());
    ASSERT_TRUE(DropAt(Window(), CentreOf(Window(), window_->fileList()), {plain, mixed, text}));
    ASSERT_TRUE(AllRead());

    const QAbstractItemModel* shown = window_->fileList()->model();
    std::vector<QString> headers;
    for (int column = 0; column < shown->columnCount(); ++column)
        headers.push_back(shown->headerData(column, Qt::Horizontal).toString());
    EXPECT_EQ(headers, (std::vector<QString>{"File", "Private", "Original", "Copyrighted",
                                             "Emphasis", "Health"}));
    using Rows = std::vector<std::vector<QString>>;
    const Rows listed{
        {"b.mp3", "No", "Yes", "No", "Invalid", "OK"},
        {"a.mp3", "Yes, mixed", "No", "Yes", "50/15 microsec", "mixed flags"},
        {"c.mp3", "", "", "", "", "not MPEG"},
    };
    EXPECT_EQ(Shown(), listed);

    // Private: unknown, No, Yes; then the other way; then as listed again.
    QHeaderView* header = window_->fileList()->header();
    // Section 1 is the Private column. The point lies 5 pixels inside its left edge, and the click
    // goes to the viewport because that is the widget which receives a header's mouse events.
    const QPoint privateHeader(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, privateHeader);
    EXPECT_EQ(Shown(), (Rows{listed[2], listed[0], listed[1]}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, privateHeader);
    EXPECT_EQ(Shown(), (Rows{listed[1], listed[0], listed[2]}));
    // Sorting reorders what is shown while the places behind pathAt() and checkedAt() stay, so a
    // rewrite in a sorted list still finds its files.
    EXPECT_EQ(Listed(), (std::vector<std::string>{plain, mixed, text}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, privateHeader);
    EXPECT_EQ(Shown(), listed);
}

// The filter hides what the rewrite would leave as it is; a rewrite's files
// are read again afterwards, and leave the filtered list.
TEST_F(BatchWindowTest, OnlyFilesToChangeFollowsTheSettingsAndTheRewrite) {
    window_->settings().removeItems = false;
    const std::string done =
        dir_.Write("done.mp3", StreamBuilder().Frames(WithFlags(0, 0, 1, 0), 3).Bytes());
    const std::string todo = Good("todo.mp3");
    const std::string mixed = dir_.Write(
        "mixed.mp3",
        StreamBuilder().Frames(WithFlags(0, 0, 1, 0)).Frames(WithFlags(0, 0, 0, 0), 2).Bytes());
    ASSERT_TRUE(DropAt(Window(), CentreOf(Window(), window_->fileList()), {done, todo, mixed}));
    ASSERT_TRUE(AllRead());

    window_->onlyToChangeButton()->click();
    EXPECT_TRUE(window_->onlyToChangeAction()->isChecked());
    auto names = [this] {
        std::vector<QString> shown;
        for (const std::vector<QString>& row : Shown())
            shown.push_back(row[0]);
        return shown;
    };
    EXPECT_EQ(names(), (std::vector<QString>{"todo.mp3", "mixed.mp3"}));
    // Only the first frame: the mixed file's first frame holds the asked value.
    window_->settings().choices.firstFrameOnly = true;
    // Closes the settings dialog as soon as it opens. The test writes the choice straight into the
    // settings and uses the dialog's round trip to let the filter take it up; the driver stays in
    // scope for both clicks.
    ModalDriver driver([](QWidget* modal) { modal->close(); });
    window_->settingsButton()->click();
    EXPECT_EQ(names(), std::vector<QString>{"todo.mp3"});
    window_->settings().choices.firstFrameOnly = false;
    window_->settingsButton()->click();

    // Hidden items are rewritten too: the check marks decide.
    window_->rewriteButton()->click();
    EXPECT_TRUE(Rewritten(todo));
    // The rewritten files are read again in the background, so the shown rows go down to zero some
    // time after the click has returned. The wait is over when no file differs from the settings.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return window_->fileList()->model()->rowCount() == 0; }, 20000));
    window_->onlyToChangeButton()->click();
    EXPECT_EQ(window_->fileList()->model()->rowCount(), 3);
    EXPECT_EQ(Shown()[1][3], "Yes");
}

// Delete, or the list's menu, takes the selected items off; during a batch
// nothing is removed, since the walk counts on the items' places.
TEST_F(BatchWindowTest, DeleteRemovesTheSelectedItemsButNotDuringABatch) {
    const std::vector<std::string> paths{Good("a.mp3"), Good("b.mp3"), Good("c.mp3"),
                                         Good("d.mp3")};
    ASSERT_TRUE(DropAt(Window(), CentreOf(Window(), window_->fileList()), paths));
    FileCheckList* list = window_->fileList();
    // Takes shown rows. Nothing is sorted or filtered in this test, so they equal the places in
    // the list.
    auto select = [list](std::initializer_list<int> rows) {
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    window_->activateWindow();
    list->setFocus();
    select({1, 3});
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Listed(), (std::vector<std::string>{paths[0], paths[2]}));

    // Starts at 0, a size the list never has here, so a callback that did not run fails the check
    // for 2.
    size_t listedDuringBatch = 0;
    QTimer::singleShot(0, Window(), [&] {
        select({0});
        QTest::keyClick(list, Qt::Key_Delete);
        listedDuringBatch = Listed().size();
    });
    // Keeps the batch's own removal of items out of the picture, so that a shorter list could come
    // from the Delete key alone.
    window_->settings().removeItems = false;
    window_->rewriteButton()->click();
    EXPECT_EQ(listedDuringBatch, 2u);
    EXPECT_EQ(Listed().size(), 2u);
}

// Space checks or unchecks the selected items; the small buttons take
// Space once Tab has reached them, and tell a screen reader what they do.
TEST_F(BatchWindowTest, TheListAndItsButtonsWorkByKeyboardAndAreNamed) {
    window_->settings().checkItems = false;
    ASSERT_TRUE(DropAt(Window(), CentreOf(Window(), window_->fileList()),
                       {dir_.Path("a.mp3"), dir_.Path("b.mp3"), dir_.Path("c.mp3")}));
    FileCheckList* list = window_->fileList();
    window_->activateWindow();
    list->setFocus();
    // Home selects the first row and Shift+Down extends the selection to the second. Space then
    // acts on both and leaves the third unchecked; a second Space takes the two marks back.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ((std::vector<bool>{Checked(0), Checked(1), Checked(2)}),
              (std::vector<bool>{true, true, false}));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(Checked(0) || Checked(1));

    window_->checkAllButton()->setFocus();
    QTest::keyClick(window_->checkAllButton(), Qt::Key_Space);
    EXPECT_TRUE(Checked(0) && Checked(1) && Checked(2));
    window_->uncheckAllButton()->setFocus();
    QTest::keyClick(window_->uncheckAllButton(), Qt::Key_Space);
    EXPECT_FALSE(Checked(0) || Checked(1) || Checked(2));

    EXPECT_EQ(list->accessibleName(), "Files");
    EXPECT_EQ(window_->checkAllButton()->accessibleName(), "Check all");
    EXPECT_EQ(window_->uncheckAllButton()->accessibleName(), "Uncheck all");
    EXPECT_EQ(window_->onlyToChangeButton()->accessibleName(), "Only files to change");
    EXPECT_TRUE(window_->uncheckAllButton()->toolTip().contains("stops"));
    // The settings dialog's lists, named after the check boxes beside them.
    QStringList listNames;
    // The dialog is found as a child of the window although this test has not opened it, so its
    // names can be read without a modal loop.
    const auto* settingsDialog = window_->findChild<BatchSettingsDialog*>();
    ASSERT_NE(settingsDialog, nullptr);
    for (const QComboBox* flagList : settingsDialog->findChildren<QComboBox*>())
        listNames.append(flagList->accessibleName());
    // findChildren() returns the lists in the order of the object tree; sorting makes the
    // comparison independent of how the dialog is put together.
    listNames.sort();
    EXPECT_EQ(listNames, (QStringList{"Copyrighted", "Emphasis", "Original", "Private"}));
}

// The small buttons follow the list, so that the keyboard reaches them too;
// Stop, which only a batch enables, stands after Rewrite.
TEST_F(BatchWindowTest, TabMovesThroughTheCommandButtonsTheListAndItsButtons) {
    std::vector<QString> order;
    QWidget* widget = window_->settingsButton();
    // The focus chain is a ring, so the walk ends on coming back to its start; the test comes last
    // because the first widget would otherwise end it at once. Only the focus policy is examined,
    // which is why Stop appears in the order although it is disabled.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order.push_back(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != window_->settingsButton());
    EXPECT_EQ(order,
              (std::vector<QString>{"settingsButton", "browseButton", "folderButton",
                                    "rewriteButton", "stopButton", "fileList", "checkAllButton",
                                    "uncheckAllButton", "onlyToChangeButton"}));
}

TEST_F(BatchWindowTest, BrowseStartsInTheInitialFolderAndAddsWhatIsNotListed) {
    const std::string a = Good("a.mp3");
    const std::string b = Good("b.mp2");
    // parent_path() takes off a trailing slash, so root has the same form as the absolutePath() it
    // is compared with below.
    const std::string root = std::filesystem::path(dir_.Path("")).parent_path().string();
    ASSERT_TRUE(DropAt(Window(), CentreOf(Window(), window_->fileList()), {a}));
    // The dialog will return this file again. Clearing its mark first makes it visible whether
    // listing it twice would check it anew.
    window_->fileList()->setCheckedAt(0, false);
    window_->settings().initialFolder = root;

    QString title;
    QString directory;
    QStringList filters;
    QString filter;
    ModalDriver driver([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // "fileNameEdit" is the name field inside Qt's own file dialog, so this also depends on
        // the window not using the platform's native one.
        auto* names = modal->findChild<QLineEdit*>("fileNameEdit");
        if (dialog == nullptr || names == nullptr) {
            ADD_FAILURE() << "no file dialog";
            // The dialog must be closed on failure as well, or the click on Browse would never
            // return.
            modal->close();
            return;
        }
        title = dialog->windowTitle();
        directory = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        filter = dialog->selectedNameFilter();
        // Typed as a user types several names; selectFile() leaves a focused
        // name field alone.
        names->setText("\"b.mp2\" \"a.mp3\"");
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides its accept()
    });
    QTest::mouseClick(window_->browseButton(), Qt::LeftButton);

    EXPECT_EQ(driver.Count(), 1);
    EXPECT_EQ(title, "Select MPEG/Audio files you want to change flags.");
    EXPECT_EQ(directory, QString::fromStdString(root));
    EXPECT_EQ(filters,
              (QStringList{"Supported Files (*.mp1 *.mp2 *.mp3 *.wav *.rmp)",
                           "MPEG/Audio Files(.mp1; .mp2.; .mp3) (*.mp1 *.mp2 *.mp3)",
                           "RIFF/WAVE Files(.wav) (*.wav)", "RIFF/MP3 Files(.rmp) (*.rmp)"}));
    EXPECT_EQ(filter, filters.value(0));
    // The listed file keeps its place and its cleared mark; the new one follows, checked.
    EXPECT_EQ(Listed(), (std::vector<std::string>{a, b}));
    EXPECT_FALSE(Checked(0));
    EXPECT_TRUE(Checked(1));
    EXPECT_EQ(window_->settings().initialFolder, root);
}

TEST_F(BatchWindowTest, FolderAsksForAFolderAndListsItsSupportedFiles) {
    std::filesystem::create_directories(dir_.Path("album/disc"));
    const std::string top = Good("album/top.mp3");
    const std::string deep = Good("album/disc/deep.wav");
    // Written but expected to be left out of the list, as subFolders is the one setting this test
    // changes.
    Good("album/skipped.mp2");
    // Without this deep.wav, which lies one level down in album/disc, would not be reached.
    window_->settings().subFolders = true;

    QString title;
    ModalDriver driver([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            ADD_FAILURE() << "no file dialog";
            modal->close();
            return;
        }
        title = dialog->windowTitle();
        // Nothing is selected in the dialog, so accepting it returns the folder it currently
        // shows.
        dialog->setDirectory(QString::fromStdString(dir_.Path("album")));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides its accept()
    });
    QTest::mouseClick(window_->folderButton(), Qt::LeftButton);

    EXPECT_EQ(title, "Select a folder.");
    std::vector<std::string> listed = Listed();
    // The order in which a folder's entries are read is not fixed, so the paths are sorted. deep
    // comes before top because "disc" sorts before "top.mp3".
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{deep, top}));
    EXPECT_TRUE(window_->browseButton()->isEnabled());
    EXPECT_EQ(window_->fileCountLabel()->text(), "2 Files");
}

TEST_F(BatchWindowTest, TheWindowFrameFollowsItsDesign) {
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    // The push buttons keep their distance to the right and bottom edges; the
    // list and the progress bar grow with the window.
    auto distance = [this](QWidget* control) {
        // QRect::right() is left + width - 1, so each distance is one more than the visible gap.
        // That does not matter here, since the values are only compared before and after the
        // resize.
        const QRect at(control->mapTo(Window(), QPoint(0, 0)), control->size());
        return QSize(window_->width() - at.right(), window_->height() - at.bottom());
    };
    const QSize rewrite = distance(window_->rewriteButton());
    const QSize settings = distance(window_->settingsButton());
    const QSize list = window_->fileList()->size();
    const int bar = window_->progressBar()->width();
    window_->resize(window_->width() + 100, window_->height() + 150);
    // Lets the layout take up the new size before anything is measured.
    QApplication::processEvents();
    EXPECT_EQ(distance(window_->rewriteButton()), rewrite);
    EXPECT_EQ(distance(window_->settingsButton()), settings);
    // The list takes the whole growth in both directions, 100 by 150; the bar gains the 100 in
    // width.
    EXPECT_EQ(window_->fileList()->size(), list + QSize(100, 150));
    EXPECT_EQ(window_->progressBar()->width(), bar + 100);
}

// The designed least size, or what the controls need in a larger font: at
// the least size every text shows whole and the button column stays above
// the progress row.
TEST_F(BatchWindowTest, AtItsLeastSizeEveryControlShowsWhole) {
    for (int pixels : {12, 16, 24}) {
        SCOPED_TRACE(pixels);
        QFont font("DejaVu Sans");
        font.setPixelSize(pixels);
        window_->setFont(font);
        // A window cannot become smaller than its least size, so asking for 1 by 1 brings it
        // exactly there for the font just set.
        window_->resize(1, 1);
        QApplication::processEvents();
        EXPECT_GE(window_->width(), 300);
        EXPECT_GE(window_->height(), 200);
        const QRect inside = window_->rect();
        const auto place = [this](QWidget* control) {
            return QRect(control->mapTo(Window(), QPoint(0, 0)), control->size());
        };
        for (QWidget* control : std::initializer_list<QWidget*>{
                 window_->settingsButton(), window_->browseButton(), window_->folderButton(),
                 window_->rewriteButton(), window_->stopButton(), window_->checkAllButton(),
                 window_->rewrittenLabel(), window_->runningNumberLabel(), window_->slashLabel(),
                 window_->fileCountLabel()}) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(inside.contains(place(control)));
            // The least size hint is computed from the control's text in its current font, so a
            // control narrower or lower than that would cut its text.
            EXPECT_GE(control->width(), control->minimumSizeHint().width());
            EXPECT_GE(control->height(), control->minimumSizeHint().height());
        }
        EXPECT_LT(place(window_->stopButton()).bottom(), place(window_->progressBar()).top());
        EXPECT_GT(window_->fileList()->width(), 0);
    }
}

TEST_F(BatchWindowTest, EnterAndEscapeInTheListPressNoButtonAndKeepTheWindow) {
    // Counts clicks on the four command buttons, so a default button that reacted to Enter in the
    // list would show up here.
    int clicks = 0;
    QObject counting; // ends the connections with the test
    for (QPushButton* button : {window_->settingsButton(), window_->browseButton(),
                                window_->folderButton(), window_->rewriteButton()})
        QObject::connect(button, &QPushButton::clicked, &counting, [&clicks] { ++clicks; });
    // Closes a dialog that a key opens by mistake, so the test fails on the counts instead of
    // hanging. The final Return does open the settings dialog, and this closes it.
    ModalDriver driver([](QWidget* modal) { modal->close(); });

    window_->activateWindow();
    window_->fileList()->setFocus();
    QTest::keyClick(window_->fileList(), Qt::Key_Return);
    QTest::keyClick(window_->fileList(), Qt::Key_Enter);
    // Esc would lose the gathered list with the window.
    QTest::keyClick(window_->fileList(), Qt::Key_Escape);
    QTest::keyClick(window_->settingsButton(), Qt::Key_Escape);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(driver.Count(), 0);
    EXPECT_TRUE(window_->isVisible());

    // A push button with the focus still takes Enter.
    window_->settingsButton()->setFocus();
    QTest::keyClick(window_->settingsButton(), Qt::Key_Return);
    // Shows that the zero above is a property of the list and not of Enter as such: the same key
    // on a focused button clicks it once.
    EXPECT_EQ(clicks, 1);
}

} // namespace
