// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchFlow.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include "batch/FileGathering.h"
#include "batch/FolderSearch.h"
#include "platform/PathNames.h"

namespace velmora {

namespace {

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

void BatchFlow::Reset() {
    survey_.Clear();
    view_.SetRunningNumber("0");
    view_.SetFileCount("0 Files");
    view_.SetCaption("Multiple File Browser");
    view_.SetProgressPosition(0);
    view_.ClearItems();
    batch_.Found().Clear();
}

void BatchFlow::Closed() {
    survey_.Clear();
}

void BatchFlow::RewriteChecked() {
    if (batch_.Running()) {
        return;
    }
    // Nothing is read while the batch writes. What was found before it is
    // shown now, before the files change.
    survey_.Pause();
    ShowFindings();
    batch_.Run(view_, settings);
    // The files reached are read again: their old facts go at once.
    std::vector<FileFinding> unread;
    for (const std::string& path : batch_.Reached()) {
        unread.push_back({path, {}});
    }
    view_.ShowFacts(unread);
    survey_.Read(batch_.Reached());
    survey_.Resume();
    if (closePending_) {
        closePending_ = false;
        view_.CloseWindow();
    }
}

void BatchFlow::FilesChosen(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    settings.initialFolder = FolderOfPath(paths.front());
    Append(paths);
}

void BatchFlow::FolderChosen(const std::string& folder) {
    if (folder.empty()) {
        return;
    }
    view_.SetCommandButtonsEnabled(false);
    AppendFolder(folder);
    view_.SetCommandButtonsEnabled(true);
}

void BatchFlow::FilesDropped(const std::vector<std::string>& paths) {
    // The push buttons are left alone: a drop may arrive during a batch,
    // which keeps them disabled until it ends. Each run of files between two
    // folders is added in one pass over the list, not one pass per file.
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        if (!IsFolder(path)) {
            files.push_back(path);
            continue;
        }
        Append(files);
        files.clear();
        AppendFolder(path);
    }
    Append(files);
}

void BatchFlow::CheckAll() {
    CheckAllItems(view_, true);
}

void BatchFlow::UncheckAll() {
    CheckAllItems(view_, false);
}

bool BatchFlow::RemoveItems(std::vector<int> indices) {
    if (batch_.Running()) {
        return false;
    }
    // From the last, so that the places still to be taken stay put.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    std::vector<std::string> removed;
    for (int index : indices) {
        if (index >= 0 && index < view_.ItemCount()) {
            removed.push_back(view_.ItemPath(index));
            view_.DeleteItem(index);
        }
    }
    survey_.Forget(removed);
    if (!removed.empty()) {
        ShowListedCount();
    }
    return true;
}

void BatchFlow::ShowFindings() {
    const std::vector<FileFinding> findings = survey_.TakeFindings();
    if (!findings.empty()) {
        view_.ShowFacts(findings);
    }
}

bool BatchFlow::CloseRequested() {
    if (batch_.Running()) {
        closePending_ = true;
        return false;
    }
    return true;
}

void BatchFlow::AppendFolder(const std::string& folder) {
    Listed(
        AppendFolderFiles(view_, folder, settings.subFolders, settings.checkItems, batch_.Found()));
}

void BatchFlow::Append(const std::vector<std::string>& paths) {
    Listed(AppendNewPaths(view_, paths, settings.checkItems));
}

void BatchFlow::Listed(const std::vector<std::string>& appended) {
    if (appended.empty()) {
        return;
    }
    // During a batch the survey is paused: the files wait until it ends.
    survey_.Read(appended);
    ShowListedCount();
}

void BatchFlow::ShowListedCount() {
    // A batch's counter belongs to that batch; the files dropped during it
    // are counted once it has ended and the list changes again.
    if (batch_.Running()) {
        return;
    }
    view_.SetRunningNumber("0");
    view_.SetFileCount(std::to_string(view_.ItemCount()) + " Files");
    view_.SetProgressPosition(0);
}

} // namespace velmora
