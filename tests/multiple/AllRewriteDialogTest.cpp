// SPDX-License-Identifier: GPL-3.0-or-later
#include "multiple/AllRewriteDialog.h"
#include "editor/MainForm.h"
#include "editor/MultiErrorDialog.h"
#include "editor/StartUp.h"
#include "tests/editor/ModalDriver.h"
#include "tests/support/StreamBuilder.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace testsupport;

namespace {

// A file manager's drop: one "file:" URI a line, the path's bytes
// percent-encoded, whatever their encoding.
QByteArray UriList(const std::vector<std::string>& paths) {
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
    // childAt() finds visible children only, so the window has to be shown first. Without a child
    // under the point the drop goes to the window itself.
    QWidget* target = window->childAt(point);
    QPoint at = point;
    if (target == nullptr) {
        target = window;
    } else {
        at = target->mapFrom(window, point);
    }
    // Each step up maps the point into the parent's coordinates, so that the event carries a
    // position valid for the widget that gets it. Reaching the window without finding a taker
    // means the drop has nowhere to go.
    while (!target->acceptDrops()) {
        if (target->isWindow())
            return false;
        at = target->mapToParent(at);
        target = target->parentWidget();
    }
    QMimeData data;
    data.setData("text/uri-list", UriList(paths));
    // Shift asks for a move, where the source allows one.
    const Qt::KeyboardModifiers keys =
        actions & Qt::MoveAction ? Qt::ShiftModifier : Qt::NoModifier;
    // The drop follows only an accepted enter; a widget that refuses the enter never sees the
    // drop.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, actions, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &drop);
    // Set once a drop was delivered, even if it was then refused. A refused enter returns earlier
    // and leaves the caller's value as it was.
    if (taken != nullptr)
        *taken = drop.dropAction();
    return drop.isAccepted();
}

// DropAt expects a point in window coordinates, so the control's centre is mapped up through its
// parents.
QPoint CentreOf(QWidget* window, QWidget* control) {
    return control->mapTo(window, control->rect().center());
}

// The windows are created once for the whole suite and shared by its tests, while each test gets a
// new fixture object and with it a new temporary folder. What a test changes in the window must
// therefore be undone in SetUp or by showing the window again, which empties the list.
class AllRewriteDialogTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { CreateWindows(); }
    static void TearDownTestSuite() { DestroyWindows(); }

    void SetUp() override {
        window_ = MultiFileDBox;
        // Replaces the whole settings object, so that nothing set by an earlier test remains.
        window_->Settings() = MultiSettings{};
        // New items enter the list checked, which is what makes the next batch rewrite them.
        window_->Settings().CheckItems = true;
        window_->Settings().Copyrighted = true;
        window_->Settings().CopyrightedIndex = 1;
        window_->show();
        // Hit-testing and mouse clicks need a window that is really on the screen, laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    }
    void TearDown() override { window_->close(); }

    std::string Good(const std::string& name) {
        return dir_.Write(name, StreamBuilder().Frames(FrameSpec{}, 3).Bytes());
    }
    static bool Rewritten(const std::string& path) { return (ReadFile(path)[3] >> 3) & 1; }

    // Reads the path bytes kept in the item's user data rather than its display text, which could
    // not show every file name exactly.
    std::vector<std::string> Listed() const {
        std::vector<std::string> paths;
        for (int i = 0; i < window_->CheckListBox1->count(); ++i)
            paths.push_back(
                window_->CheckListBox1->item(i)->data(Qt::UserRole).toByteArray().toStdString());
        return paths;
    }
    QListWidgetItem* Item(int index) const { return window_->CheckListBox1->item(index); }

    TempDir dir_;
    TMultiFileDBox* window_ = nullptr;
};

// Runs one batch over two checked files and one unchecked file, looks at the window from inside
// the batch, then checks the result and the state after reopening.
TEST_F(AllRewriteDialogTest, RewriteUpdatesTheListCounterAndCaptionAndDefersAClose) {
    // A name that is not valid UTF-8 is rewritten under its own bytes.
    const std::string a = Good("a.mp3");
    const std::string b = Good("b\xff.mp3");
    const std::string c = Good("c.mp3");
    ASSERT_TRUE(DropAt(window_, CentreOf(window_, window_->CheckListBox1), {a, b, c}));
    ASSERT_EQ(Listed(), (std::vector<std::string>{a, b, c}));
    // An unchecked file is not part of the batch, so the totals below are 2 and not 3.
    Item(2)->setCheckState(Qt::Unchecked);

    // Both flags start with the value that fails, so a callback that never ran cannot pass the
    // test.
    bool buttonsEnabledDuringBatch = true;
    bool visibleAfterCloseRequest = false;
    // The click below does not return until the batch is over. The zero timer fires when the batch
    // lets events through, which puts these checks in the middle of it.
    QTimer::singleShot(0, window_, [&] {
        buttonsEnabledDuringBatch = window_->Button1->isEnabled() ||
                                    window_->Button2->isEnabled() ||
                                    window_->Button3->isEnabled() || window_->Button4->isEnabled();
        // The close request must leave the window open while files are still being rewritten.
        window_->close();
        visibleAfterCloseRequest = window_->isVisible();
    });
    QTest::mouseClick(window_->Button2, Qt::LeftButton);

    EXPECT_FALSE(buttonsEnabledDuringBatch);
    EXPECT_TRUE(visibleAfterCloseRequest);
    EXPECT_TRUE(Rewritten(a));
    EXPECT_TRUE(Rewritten(b));
    EXPECT_FALSE(Rewritten(c));
    // Label1 counts the files done; Label3 holds the number found when the batch began.
    EXPECT_EQ(window_->Label1->text(), "2");
    EXPECT_EQ(window_->Label3->text(), "2 Files");
    EXPECT_EQ(window_->windowTitle(), "Rewriting: OK");
    EXPECT_EQ(window_->ProgressBar1->value(), 2);
    EXPECT_EQ(window_->ProgressBar1->maximum(), 2);
    // Rewritten files stay in the list but lose their mark. The third lost its own before the
    // batch, so all three are clear.
    ASSERT_EQ(Listed().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Item(i)->checkState(), Qt::Unchecked) << i;
    EXPECT_TRUE(window_->Button2->isEnabled());
    // The close asked for during the batch happens once it has ended.
    EXPECT_FALSE(window_->isVisible());

    // Opening again starts empty, in the path field's font and colour.
    QPalette fieldPalette = Form1->Edit1->palette();
    // The field's text is turned blue so that the list can match it only by taking the colour over
    // when the window is shown.
    fieldPalette.setColor(QPalette::Text, QColor(0, 0, 255));
    Form1->Edit1->setPalette(fieldPalette);
    window_->show();
    EXPECT_EQ(window_->CheckListBox1->count(), 0);
    EXPECT_EQ(window_->windowTitle(), "Multiple File Browser");
    EXPECT_EQ(window_->Label3->text(), "0 Files");
    EXPECT_EQ(window_->CheckListBox1->font(), Form1->Edit1->font());
    EXPECT_EQ(window_->CheckListBox1->palette().color(QPalette::Text), QColor(0, 0, 255));
}

// The batch has to look at the list again after its last file, or a file added meanwhile would be
// left checked and unchanged.
TEST_F(AllRewriteDialogTest, AFileDroppedWhileTheLastFileIsRewrittenIsReachedByTheSameBatch) {
    const std::string first = Good("first.mp3");
    const std::string dropped = Good("dropped.mp3");
    ASSERT_TRUE(DropAt(window_, CentreOf(window_, window_->CheckListBox1), {first}));

    // Arrives while the batch hands events on before rewriting its one file.
    QTimer::singleShot(0, window_, [&] {
        // The buttons are disabled during a batch, but the list goes on taking drops.
        EXPECT_TRUE(DropAt(window_, CentreOf(window_, window_->CheckListBox1), {dropped}));
    });
    // Returns only when the batch has ended, so the results can be read at once.
    window_->Button2Click();

    EXPECT_TRUE(Rewritten(first));
    EXPECT_TRUE(Rewritten(dropped));
    // The counter goes on to 2 with the dropped file, while the total stays at the 1 file counted
    // at the start.
    EXPECT_EQ(window_->Label1->text(), "2");
    EXPECT_EQ(window_->Label3->text(), "1 Files");
    EXPECT_EQ(Item(1)->checkState(), Qt::Unchecked);
}

TEST_F(AllRewriteDialogTest, AFailingFileShowsThePromptWithItsNameAndMessage) {
    // Only the path is made up and no file is created. The list takes it all the same; the failure
    // comes when the batch opens it.
    const std::string missing = dir_.Path("gone.mp3");
    const std::string after = Good("after.mp3");
    ASSERT_TRUE(DropAt(window_, CentreOf(window_, window_->CheckListBox1), {missing, after}));

    QString caption;
    QString firstLine;
    // The prompt holds up Button2Click() until it is answered, so the answer has to come from a
    // timer that runs in the meantime. The texts are copied before the click, as the prompt is
    // gone afterwards.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!MultiErrorDBox->isVisible())
            return;
        // Stopped before the click so that this handler answers just one prompt.
        poll.stop();
        caption = MultiErrorDBox->windowTitle();
        firstLine = MultiErrorDBox->Line(0);
        MultiErrorDBox->Button(1)->click(); // Cancel
    });
    poll.start(10);
    window_->Button2Click();

    EXPECT_EQ(caption, "gone.mp3");
    EXPECT_EQ(firstLine, "Cannot open the file.");
    EXPECT_EQ(window_->windowTitle(), "Canceled");
    // Cancel ends the batch: the second file is not reached, and both items keep their marks for
    // another try.
    EXPECT_FALSE(Rewritten(after));
    EXPECT_EQ(Item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Item(1)->checkState(), Qt::Checked);
}

// DropAt climbs from each control to the window, so a refusal here shows that neither the control
// nor anything around it takes drops.
TEST_F(AllRewriteDialogTest, OnlyTheListTakesDrops) {
    const std::string file = Good("song.mp3");
    std::filesystem::create_directories(dir_.Path("folder"));
    const std::string inFolder = Good("folder/in.wav");

    for (QWidget* control :
         std::initializer_list<QWidget*>{window_->Button2, window_->Button3, window_->SpeedButton1,
                                         window_->Label4, window_->ProgressBar1, window_->Label3}) {
        EXPECT_FALSE(DropAt(window_, CentreOf(window_, control), {file}))
            << control->objectName().toStdString();
    }
    // A point in the corner of the window, away from the controls tried above.
    EXPECT_FALSE(DropAt(window_, QPoint(1, 1), {file}));
    EXPECT_EQ(window_->CheckListBox1->count(), 0);

    EXPECT_TRUE(
        DropAt(window_, CentreOf(window_, window_->CheckListBox1), {dir_.Path("folder"), file}));
    // A dropped folder is replaced by the supported files in it, at its place in the drop: the
    // file from the folder comes before the one named after it.
    EXPECT_EQ(Listed(), (std::vector<std::string>{inFolder, file}));
}

TEST_F(AllRewriteDialogTest, TheListTakesADropAsACopyNeverAsAMove) {
    const std::string file = Good("song.mp3");
    const QPoint list = CentreOf(window_, window_->CheckListBox1);

    // A file manager deletes what it moved; the list only reads the paths.
    EXPECT_FALSE(DropAt(window_, list, {file}, Qt::MoveAction));
    EXPECT_EQ(window_->CheckListBox1->count(), 0);
    // Starts as "ignore", so the check below cannot pass on a value that was never set.
    Qt::DropAction taken = Qt::IgnoreAction;
    // The source allows both actions and Shift asks for the move; the list must answer with a copy
    // on its own account.
    EXPECT_TRUE(DropAt(window_, list, {file}, Qt::CopyAction | Qt::MoveAction, &taken));
    EXPECT_EQ(taken, Qt::CopyAction);
    EXPECT_EQ(Listed(), std::vector<std::string>{file});
}

TEST_F(AllRewriteDialogTest, TheSmallButtonsShowTheirBoxesAndSetEveryMark) {
    // The items enter unchecked, so the first button has something to change. The files need not
    // exist, since marks touch only the list.
    window_->Settings().CheckItems = false;
    ASSERT_TRUE(DropAt(window_, CentreOf(window_, window_->CheckListBox1),
                       {dir_.Path("a.mp3"), dir_.Path("b.mp3")}));
    EXPECT_FALSE(window_->SpeedButton1->icon().pixmap(16, 16).isNull());
    EXPECT_FALSE(window_->SpeedButton2->icon().pixmap(16, 16).isNull());

    // SpeedButton1 checks every item and SpeedButton2 clears every item, whatever their marks
    // were.
    QTest::mouseClick(window_->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(Item(1)->checkState(), Qt::Checked);
    QTest::mouseClick(window_->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(Item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Item(1)->checkState(), Qt::Unchecked);
}

TEST_F(AllRewriteDialogTest, TabMovesThroughSettingsBrowseFolderRewriteAndTheList) {
    std::vector<QString> order;
    QWidget* widget = window_->Button3;
    // The focus chain is a ring, so the walk ends when it is back at Button3. It also passes
    // widgets that Tab skips, which the focus policy filters out.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order.push_back(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != window_->Button3);
    EXPECT_EQ(order,
              (std::vector<QString>{"Button3", "Button1", "Button4", "Button2", "CheckListBox1"}));
}

TEST_F(AllRewriteDialogTest, BrowseStartsInTheInitialFolderAndAddsWhatIsNotListed) {
    const std::string a = Good("a.mp3");
    const std::string b = Good("b.mp2");
    // The path ends in a slash and parent_path() removes just that: "/tmp/x/" becomes "/tmp/x",
    // the form in which absolutePath() reports a folder.
    const std::string root = std::filesystem::path(dir_.Path("")).parent_path().string();
    ASSERT_TRUE(DropAt(window_, CentreOf(window_, window_->CheckListBox1), {a}));
    // Clears the mark so that adding the same file again would show if it reset the item.
    Item(0)->setCheckState(Qt::Unchecked);
    window_->Settings().InitialFolder = root;

    QString title;
    QString directory;
    QStringList filters;
    QString filter;
    // The dialog blocks the click below, so the driver must be in place first; it works on the
    // dialog from within and keeps what it saw for the checks afterwards.
    ModalDriver driver([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* names = modal->findChild<QLineEdit*>("fileNameEdit");
        // Closing the unexpected window lets the click return, so the test fails instead of
        // hanging.
        if (dialog == nullptr || names == nullptr) {
            ADD_FAILURE() << "no file dialog";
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
        // The call through the base class still reaches the file dialog's own version, because
        // accept() is virtual.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides its accept()
    });
    QTest::mouseClick(window_->Button1, Qt::LeftButton);

    EXPECT_EQ(driver.Count(), 1);
    EXPECT_EQ(title, "Select MPEG/Audio files you want to change flags.");
    EXPECT_EQ(directory, QString::fromStdString(root));
    EXPECT_EQ(filters,
              (QStringList{"Supported Files (*.mp1 *.mp2 *.mp3 *.wav *.rmp)",
                           "MPEG/Audio Files(.mp1; .mp2.; .mp3) (*.mp1 *.mp2 *.mp3)",
                           "RIFF/WAVE Files(.wav) (*.wav)", "RIFF/MP3 Files(.rmp) (*.rmp)"}));
    // value(0) gives an empty string for an empty list, where an index would be out of range.
    EXPECT_EQ(filter, filters.value(0));
    // The listed file keeps its place and its cleared mark; the new one follows, checked.
    EXPECT_EQ(Listed(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(Item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(window_->Settings().InitialFolder, root);
}

TEST_F(AllRewriteDialogTest, FolderAsksForAFolderAndListsItsSupportedFiles) {
    std::filesystem::create_directories(dir_.Path("album/disc"));
    const std::string top = Good("album/top.mp3");
    const std::string deep = Good("album/disc/deep.wav");
    // A folder scan passes over .mp2 files, although the Browse dialog offers them.
    Good("album/skipped.mp2");
    window_->Settings().SubDirectories = true;

    QString title;
    ModalDriver driver([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) {
            ADD_FAILURE() << "no file dialog";
            modal->close();
            return;
        }
        title = dialog->windowTitle();
        // Moving the dialog into the folder and accepting with nothing else picked chooses that
        // folder.
        dialog->setDirectory(QString::fromStdString(dir_.Path("album")));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides its accept()
    });
    QTest::mouseClick(window_->Button4, Qt::LeftButton);

    EXPECT_EQ(title, "Select a folder.");
    std::vector<std::string> listed = Listed();
    // The order in which a folder is read depends on the file system, so the paths are sorted:
    // "album/disc/deep.wav" comes before "album/top.mp3".
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{deep, top}));
    EXPECT_TRUE(window_->Button1->isEnabled());
    // Label3 belongs to the batch; filling the list leaves it alone.
    EXPECT_EQ(window_->Label3->text(), "0 Files");
}

TEST_F(AllRewriteDialogTest, TheWindowFrameFollowsItsDesign) {
    EXPECT_EQ(window_->minimumSize(), QSize(300, 200));
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    // The push buttons keep their distance to the right and bottom edges; the
    // list and the progress bar grow with the window.
    auto distance = [this](QWidget* control) {
        // QRect::right() is left + width - 1, so each distance comes out one pixel too large. That
        // cancels out, as only distances measured the same way are compared.
        const QRect at(control->mapTo(window_, QPoint(0, 0)), control->size());
        return QSize(window_->width() - at.right(), window_->height() - at.bottom());
    };
    const QSize rewrite = distance(window_->Button2);
    const QSize settings = distance(window_->Button3);
    const QSize list = window_->CheckListBox1->size();
    const int bar = window_->ProgressBar1->width();
    window_->resize(window_->width() + 100, window_->height() + 150);
    // Lets pending resize and layout events run before the controls are measured again.
    QApplication::processEvents();
    EXPECT_EQ(distance(window_->Button2), rewrite);
    EXPECT_EQ(distance(window_->Button3), settings);
    EXPECT_EQ(window_->CheckListBox1->size(), list + QSize(100, 150));
    EXPECT_EQ(window_->ProgressBar1->width(), bar + 100);
}

TEST_F(AllRewriteDialogTest, EnterInTheListPressesNoButton) {
    int clicks = 0;
    QObject counting; // ends the connections with the test
    for (QPushButton* button :
         {window_->Button3, window_->Button1, window_->Button4, window_->Button2})
        QObject::connect(button, &QPushButton::clicked, &counting, [&clicks] { ++clicks; });
    // Should Enter press a button after all, the window it opens is closed at once, and the test
    // fails on the counts rather than waiting for ever.
    ModalDriver driver([](QWidget* modal) { modal->close(); });

    window_->activateWindow();
    window_->CheckListBox1->setFocus();
    QTest::keyClick(window_->CheckListBox1, Qt::Key_Return);
    QTest::keyClick(window_->CheckListBox1, Qt::Key_Enter);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(driver.Count(), 0);
    EXPECT_TRUE(window_->isVisible());

    // A push button with the focus still takes Enter.
    window_->Button3->setFocus();
    QTest::keyClick(window_->Button3, Qt::Key_Return);
    // The driver also closes whatever modal window this click opens.
    EXPECT_EQ(clicks, 1);
}

} // namespace
