// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "multiple/CheckListBox.h"
#include "batch/MultiFileBrowser.h"
#include "batch/MultiFileView.h"
#include "batch/MultiSettings.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <string>
#include <vector>

// The multiple-file window: a check list of files gathered by Browse, Folder
// and drops, rewritten in one batch by Rewrite. What the commands do lives in
// MultiFileBrowser; this window shows it.
class TMultiFileDBox : public QDialog, private MultiFileView {
    Q_OBJECT

  public:
    explicit TMultiFileDBox(QWidget* parent = nullptr);

    // The "Multi" options: loaded at construction, saved on every close,
    // edited by the Multiple Mode Settings dialog. InitialFolder is where
    // OpenDialog1 starts.
    MultiSettings& Settings() { return browser_.Settings; }
    const MultiSettings& Settings() const { return browser_.Settings; }

    const std::string& FileName() const { return browser_.FileName(); }
    bool Running() const { return browser_.Running(); }

    // Controls, named as in the design.
    TCheckListBox* CheckListBox1;
    QPushButton* Button3;
    QPushButton* Button1;
    QPushButton* Button4;
    QPushButton* Button2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QLabel* Label4;
    QProgressBar* ProgressBar1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QFileDialog* OpenDialog1;

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // Paths dropped on the list: folders are searched, anything else listed.
    void WMDropFiles(const std::vector<std::string>& paths);

    // Every way of closing (the close box, Esc, the batch's deferred close)
    // ends here. During a batch the close waits for the batch to end.
    void done(int result) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
    void CreateOpenDialog();
    void ConnectControls();

    void FormClose();
    // Where the "Multi" settings group is loaded (at construction) and
    // stored (at every close).
    void LoadSettings();
    void SaveSettings();

    // MultiFileView
    int ItemCount() const override;
    std::string ItemPath(int index) const override;
    bool ItemChecked(int index) const override;
    void SetItemChecked(int index, bool checked) override;
    void DeleteItem(int index) override;
    void AppendItem(const std::string& path, bool checked) override;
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

    MultiFileBrowser browser_{*this};
};

extern TMultiFileDBox* MultiFileDBox;
