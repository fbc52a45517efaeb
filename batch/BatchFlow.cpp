// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchFlow.h"

#include <filesystem>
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
    view_.SetRunningNumber("0");
    view_.SetFileCount("0 Files");
    view_.SetCaption("Multiple File Browser");
    view_.SetProgressPosition(0);
    view_.ClearItems();
    batch_.Found().Clear();
}

void BatchFlow::RewriteChecked() {
    batch_.Run(view_, settings);
    if (closePending_ && !batch_.Running()) {
        closePending_ = false;
        view_.CloseWindow();
    }
}

void BatchFlow::FilesChosen(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    settings.initialFolder = FolderOfPath(paths.front());
    AppendNewPaths(view_, paths, settings.checkItems);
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
        AppendNewPaths(view_, files, settings.checkItems);
        files.clear();
        AppendFolder(path);
    }
    AppendNewPaths(view_, files, settings.checkItems);
}

void BatchFlow::CheckAll() {
    CheckAllItems(view_, true);
}

void BatchFlow::UncheckAll() {
    CheckAllItems(view_, false);
}

bool BatchFlow::CloseRequested() {
    if (batch_.Running()) {
        closePending_ = true;
        return false;
    }
    return true;
}

void BatchFlow::AppendFolder(const std::string& folder) {
    AppendFolderFiles(view_, folder, settings.subFolders, settings.checkItems, batch_.Found());
}

} // namespace velmora
