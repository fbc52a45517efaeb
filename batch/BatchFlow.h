// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "batch/BatchRewrite.h"
#include "batch/BatchSettings.h"
#include "batch/BatchView.h"

namespace velmora {

// The state and the commands of the multiple-file window, apart from its
// controls: the options, the batch, and the ways files reach the list. The
// window forwards its handlers here and implements BatchView.
class BatchFlow {
  public:
    explicit BatchFlow(BatchView& view) : view_(view) {}

    // The "Multi" options: the settings pass loads and saves them, the
    // batch settings dialog edits them.
    BatchSettings settings;

    // Each opening: counter "0" / "0 Files", caption, progress 0, empty list.
    void Reset();
    // Rewrite: the batch over the checked items.
    void RewriteChecked();
    // Browse, after the open dialog returned these paths (none: cancelled).
    // The dialog starts next time in the folder of the first one.
    void FilesChosen(const std::vector<std::string>& paths);
    // Folder, after the folder chooser returned this folder. The four push
    // buttons are disabled while it is searched.
    void FolderChosen(const std::string& folder);
    // Paths dropped on the list, in the drop's order: a folder is searched,
    // anything else is listed as it is.
    void FilesDropped(const std::vector<std::string>& paths);
    // The two small buttons: check, or uncheck, every item.
    void CheckAll();
    void UncheckAll();

    // Whether the window may close now. During a batch it may not: the close
    // is remembered and done once the batch has ended.
    bool CloseRequested();
    // A running batch stops before its next file, as after a cancel.
    void StopBatch() { batch_.StopBeforeNextFile(); }

    bool Running() const { return batch_.Running(); }
    const std::string& FileName() const { return batch_.FileName(); }
    const AudioFile& Engine() const { return batch_.Engine(); }

  private:
    void AppendFolder(const std::string& folder);

    BatchView& view_;
    BatchRewrite batch_;
    bool closePending_ = false;
};

} // namespace velmora
