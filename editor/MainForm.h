// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/CoolBar.h"
#include "editor/EditorView.h"
#include "editor/SingleFileEditor.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

#include <string>
#include <vector>

// The main window: one file's path and its four flags in the tool area, the
// menu and tool bar commands. What the commands do lives in SingleFileEditor;
// this window shows it.
class TForm1 : public QMainWindow, private EditorView {
    Q_OBJECT

  public:
    explicit TForm1(QWidget* parent = nullptr);

    // Settings of the single-file editor, read when a flow runs.
    bool FirstFrameOnly() const { return editor_.FirstFrameOnly; }
    void SetFirstFrameOnly(bool value) { editor_.FirstFrameOnly = value; }
    bool DontUpdateTimeStamp() const { return editor_.DontUpdateTimeStamp; }
    void SetDontUpdateTimeStamp(bool value) { editor_.DontUpdateTimeStamp = value; }
    // Also the folder in which OpenDialog1 starts next time.
    const std::string& InitialFolder() const { return editor_.InitialFolder; }
    void SetInitialFolder(const std::string& folder) { editor_.InitialFolder = folder; }

    const std::string& FileName() const { return editor_.FileName(); }
    bool Modified() const { return editor_.Modified(); }

    // The arguments after the program's name (Qt's own options taken out),
    // looked at when the window is first shown.
    void SetCommandLine(std::vector<std::string> arguments) { commandLine_ = std::move(arguments); }

    // Controls, named as in the design.
    QMenuBar* MainMenu1;
    TCoolBar* CoolBar1;
    QToolBar* ToolBar1;
    QLineEdit* Edit1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QFileDialog* OpenDialog1;
    // 0 open, 1 save, 2 font, 3 frame.
    std::vector<QIcon> ImageList1;

    // ActionList1.
    QAction* FileOpen;
    QAction* FileSave;
    QAction* FileRewriteMultiple;
    QAction* FileExit;
    QAction* SettingsFont;
    QAction* SettingsFrame;
    QAction* SettingsOther;
    QAction* HelpAbout;

    void FileOpenExecute();
    void FileSaveExecute();
    void FileRewriteMultipleExecute();
    void FileExitExecute();
    void SettingsFontExecute();
    void SettingsFrameExecute();
    void SettingsOtherExecute();
    void HelpAboutExecute();
    void ComboBox1Change(int index);
    void ComboBox2Change(int index);
    void ComboBox3Change(int index);
    void ComboBox4Change(int index);

    // Height rule: the window is as high as its menu bar and tool area, never
    // more nor less, and never wider than the screen.
    void CoolBar1Resize();
    // Files dropped on the window: the first one is opened.
    void WMDropFiles(const std::vector<std::string>& paths);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void CreateActions();
    void CreateMenu();
    void CreateToolArea();
    void CreateOpenDialog();

    // Runs once, when the window is first shown: the settings, then the tail.
    void FormShow();
    void FormShowTail();
    bool FormCloseQuery();
    void FormClose();
    // Where the main window's settings group is loaded (at FormShow) and
    // stored (at FormClose).
    void LoadSettings();
    void SaveSettings();

    QComboBox* ListOf(FlagList list) const;

    // EditorView
    int ShowDialog(const DialogShowing& showing) override;
    std::optional<std::string> RunOpenDialog(const std::string& initialFolder) override;
    void SetPathText(const std::string& path) override;
    void EnableFlagLists(bool enabled) override;
    void EnableSave(bool enabled) override;
    void SelectFlag(FlagList list, int index) override;
    void SetListColour(FlagList list, Rgb colour) override;
    void BringToFront() override;

    SingleFileEditor editor_{*this};
    std::vector<std::string> commandLine_;
    bool shown_ = false;
};

extern TForm1* Form1;
