// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/AboutBox.h"
#include "dialogs/FrameScopeDialog.h"
#include "dialogs/TimeStampDialog.h"
#include "editor/EditorView.h"
#include "editor/SingleFileEditor.h"
#include "widgets/TextLook.h"
#include "widgets/ToolArea.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

// The main window: one file's path and its four flags in the tool area, the
// menu and tool bar commands. What the commands do lives in SingleFileEditor;
// this window shows it. Its settings group is loaded when it is first shown
// and saved when it closes.
class MainWindow : public QMainWindow, private EditorView {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Settings of the single-file editor, read when a flow runs.
    bool firstFrameOnly() const { return editor_.firstFrameOnly; }
    bool keepTimeStamps() const { return editor_.keepTimeStamps; }
    // Also the folder in which the open dialog starts next time.
    const std::string& initialFolder() const { return editor_.initialFolder; }
    void setInitialFolder(const std::string& folder) { editor_.initialFolder = folder; }

    const std::string& fileName() const { return editor_.FileName(); }
    bool modified() const { return editor_.Modified(); }

    // The arguments after the program's name (Qt's own options taken out),
    // looked at when the window is first shown.
    void setCommandLine(std::vector<std::string> arguments) { commandLine_ = std::move(arguments); }
    // What File > Multiple runs: the multiple-file window, which start-up owns.
    void setMultipleCommand(std::function<void()> command) {
        multipleCommand_ = std::move(command);
    }
    // The path field's font and text colour, which the multiple-file list takes.
    TextLook pathFieldLook() const;

    ToolArea* toolArea() const { return toolArea_; }
    QToolBar* toolBar() const { return toolBar_; }
    QLineEdit* pathField() const { return pathField_; }
    QComboBox* privateList() const { return privateList_; }
    QComboBox* originalList() const { return originalList_; }
    QComboBox* copyrightList() const { return copyrightList_; }
    QComboBox* emphasisList() const { return emphasisList_; }
    QFileDialog* openDialog() const { return openDialog_; }
    // File > Open Recent, filled each time the File menu opens.
    QMenu* recentMenu() const { return recentMenu_; }

    QAction* openAction() const { return openAction_; }
    QAction* saveAction() const { return saveAction_; }
    QAction* multipleAction() const { return multipleAction_; }
    QAction* exitAction() const { return exitAction_; }
    QAction* fontAction() const { return fontAction_; }
    QAction* frameAction() const { return frameAction_; }
    QAction* timeStampAction() const { return timeStampAction_; }
    QAction* aboutAction() const { return aboutAction_; }

    // Files dropped on the window: the first one is opened.
    void openDroppedFiles(const std::vector<std::string>& paths);

    // The first showing loads the settings group, before the window is on
    // the screen, so that its stored place is that of the outer frame.
    void setVisible(bool visible) override;

    // The program is told to end (a signal): the window closes as its close
    // box closes it, but cannot ask first. Unsaved flag changes are dropped,
    // the file stays as it is on disk, and the settings are saved.
    void closeForSignal();

  protected:
    // A new palette, a dark one say, draws the tool bar's icons anew.
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void onOpenTriggered();
    void onSaveTriggered();
    void onMultipleTriggered();
    void onExitTriggered();
    void onFontTriggered();
    void onFrameTriggered();
    void onTimeStampTriggered();
    void onAboutTriggered();

    void createActions();
    void createMenu();
    void fillRecentMenu();
    void createToolArea();
    void createOpenDialog();
    // The tool bar's icons in the palette's colours.
    void updateIcons();

    // Height rule: the window is as high as its menu bar and tool area, never
    // more nor less, and never wider than the screen.
    void fitHeightToToolArea();
    // The tail of the first showing, once the window is on the screen.
    void openFromCommandLine();
    void loadSettings();
    void saveSettings();

    QComboBox* listOf(FlagList list) const;

    // EditorView
    int ShowDialog(const DialogShowing& showing) override;
    std::optional<std::string> RunOpenDialog(const std::string& initialFolder) override;
    void SetPathText(const std::string& path) override;
    void SetModified(bool modified) override;
    void SetNote(const std::string& text) override;
    void EnableFlagLists(bool enabled) override;
    void EnableSave(bool enabled) override;
    void SelectFlag(FlagList list, int index) override;
    void SetListColour(FlagList list, Rgb colour) override;
    void BringToFront() override;

    ToolArea* toolArea_;
    QToolBar* toolBar_;
    QLineEdit* pathField_;
    QComboBox* privateList_;
    QComboBox* originalList_;
    QComboBox* copyrightList_;
    QComboBox* emphasisList_;
    QFileDialog* openDialog_;
    QMenu* recentMenu_;

    QAction* openAction_;
    QAction* saveAction_;
    QAction* multipleAction_;
    QAction* exitAction_;
    QAction* fontAction_;
    QAction* frameAction_;
    QAction* timeStampAction_;
    QAction* aboutAction_;

    SingleFileEditor editor_{*this};
    FrameScopeDialog* frameScopeDialog_;
    TimeStampDialog* timeStampDialog_;
    AboutBox* aboutBox_;
    // The actions with an icon, and its resource.
    std::vector<std::pair<QAction*, QString>> iconActions_;
    std::function<void()> multipleCommand_;
    std::vector<std::string> commandLine_;
    bool shown_ = false;
    bool closingForSignal_ = false;
};

} // namespace velmora
