// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchFlow.h"
#include "batch/BatchSettings.h"
#include "batch/BatchView.h"
#include "dialogs/BatchSettingsDialog.h"
#include "widgets/FileCheckList.h"
#include "widgets/TextLook.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace velmora {

// The multiple-file window: a check list of files gathered by Browse, Folder
// and drops, rewritten in one batch by Rewrite. What the commands do lives in
// BatchFlow; this window shows it. Its settings group is loaded when
// the window is built and saved at every close.
class BatchWindow : public QDialog, private BatchView {
    Q_OBJECT

  public:
    // listLook: the look the file list takes at every showing.
    explicit BatchWindow(std::function<TextLook()> listLook, QWidget* parent = nullptr);
    ~BatchWindow() override;

    // The "Multi" options, edited by the batch settings dialog. initialFolder
    // is where the Browse dialog starts.
    BatchSettings& settings() { return browser_.settings; }
    const BatchSettings& settings() const { return browser_.settings; }

    const std::string& fileName() const { return browser_.FileName(); }
    bool running() const { return browser_.Running(); }

    FileCheckList* fileList() const { return fileList_; }
    QPushButton* settingsButton() const { return settingsButton_; }
    QPushButton* browseButton() const { return browseButton_; }
    QPushButton* folderButton() const { return folderButton_; }
    QPushButton* rewriteButton() const { return rewriteButton_; }
    // Enabled while a batch runs: it stops before the next file, as Esc does.
    QPushButton* stopButton() const { return stopButton_; }
    QToolButton* checkAllButton() const { return checkAllButton_; }
    QToolButton* uncheckAllButton() const { return uncheckAllButton_; }
    QToolButton* onlyToChangeButton() const { return onlyToChangeButton_; }
    QLabel* rewrittenLabel() const { return rewrittenLabel_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QLabel* runningNumberLabel() const { return runningNumberLabel_; }
    QLabel* slashLabel() const { return slashLabel_; }
    QLabel* fileCountLabel() const { return fileCountLabel_; }
    QFileDialog* openDialog() const { return openDialog_; }

    // The list's own commands, in its context menu; Delete removes.
    QAction* removeAction() const { return removeAction_; }
    QAction* checkAllAction() const { return checkAllAction_; }
    QAction* uncheckAllAction() const { return uncheckAllAction_; }
    // Shows only the files that Rewrite would change.
    QAction* onlyToChangeAction() const { return onlyToChangeAction_; }

    // Paths dropped on the list: folders are searched, anything else listed.
    void addDroppedPaths(const std::vector<std::string>& paths);

    // Every way of closing (the close box, the batch's deferred close) ends
    // here. During a batch the close waits for the batch to end.
    void done(int result) override;
    // The program is told to end (a signal): a running batch stops before
    // its next file, and the window, if open, closes once that file is done.
    void closeForSignal();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void onSettingsClicked();
    void onBrowseClicked();
    void onFolderClicked();
    void onRewriteClicked();
    void onStopClicked();
    void onCheckAllClicked();
    void onUncheckAllClicked();
    void onRemoveTriggered();
    void onOnlyToChangeToggled();

    void createActions();
    void createControls();
    void createOpenDialog();
    void showListMenu(const QPoint& at);
    void connectControls();
    void loadSettings();
    void saveSettings();
    // Puts the batch's caption, running number and bar position on the screen.
    void showProgress();

    // BatchView
    int ItemCount() const override;
    std::string ItemPath(int index) const override;
    bool ItemChecked(int index) const override;
    void SetItemChecked(int index, bool checked) override;
    void DeleteItem(int index) override;
    void AppendItems(const std::vector<std::string>& paths, bool checked) override;
    void ClearItems() override;
    void SetCaption(const std::string& text) override;
    void SetRunningNumber(const std::string& text) override;
    void SetFileCount(const std::string& text) override;
    void SetProgressMaximum(int maximum) override;
    void SetProgressPosition(int position) override;
    void StepProgress() override;
    void SetCommandButtonsEnabled(bool enabled) override;
    int ShowErrorPrompt(const std::string& caption, const std::string& message) override;
    void ProcessPendingEvents() override;
    void Beep() override;
    void CloseWindow() override;
    void ShowFacts(const std::vector<FileFinding>& findings) override;
    void FindingsWaiting() override;

    FileCheckList* fileList_;
    QPushButton* settingsButton_;
    QPushButton* browseButton_;
    QPushButton* folderButton_;
    QPushButton* rewriteButton_;
    QPushButton* stopButton_;
    QToolButton* checkAllButton_;
    QToolButton* uncheckAllButton_;
    QToolButton* onlyToChangeButton_;
    QLabel* rewrittenLabel_;
    QProgressBar* progressBar_;
    QLabel* runningNumberLabel_;
    QLabel* slashLabel_;
    QLabel* fileCountLabel_;
    QFileDialog* openDialog_;
    QAction* removeAction_;
    QAction* checkAllAction_;
    QAction* uncheckAllAction_;
    QAction* onlyToChangeAction_;

    std::function<TextLook()> listLook_;
    // During a batch the caption, the running number and the bar show the
    // latest values a few dozen times a second, not once per file: painting
    // and handing on events per file would cost more than rewriting a small
    // file. The batch's end and the error prompt show them at once.
    QElapsedTimer sinceProgressShown_;
    QString caption_;
    QString runningNumber_;
    int progress_ = 0;
    // Findings are shown at most 10 ms after they begin to wait, many files
    // at once: the last ones of a listing are not held back long.
    QTimer* findingsTimer_;
    BatchFlow browser_{*this};
    BatchSettingsDialog* settingsDialog_;
};

} // namespace velmora
