// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "batch/BatchRewrite.h"
#include "batch/BatchSettings.h"
#include "batch/BatchView.h"
#include "batch/FileSurvey.h"

namespace velmora {

// The state and the commands of the multiple-file window, apart from its
// controls: the options, the batch, the ways files reach and leave the list,
// and the reading of what each listed file is marked as. The window forwards
// its handlers here and implements BatchView.
//
// Listed files are read in the background (FileSurvey) once they are
// listed, never while a batch runs, and again once a batch has reached them.
class BatchFlow {
  public:
    explicit BatchFlow(BatchView& view)
        : view_(view), survey_([&view] { view.FindingsWaiting(); }) {}

    // The "Multi" options: the settings pass loads and saves them, the
    // batch settings dialog edits them.
    BatchSettings settings;

    // Each opening: counter "0" / "0 Files", caption, progress 0, empty list.
    void Reset();
    // The window has closed: nothing is read any more.
    void Closed();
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
    // Takes these items off the list; false, and nothing taken, while a batch
    // runs, whose walk counts on the items' places.
    bool RemoveItems(std::vector<int> indices);
    // Shows what was read of the listed files since the last call.
    void ShowFindings();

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
    // Appends what is not listed yet and has it read.
    void Append(const std::vector<std::string>& paths);
    // What was appended is read, and counted.
    void Listed(const std::vector<std::string>& appended);
    // Outside a batch the counter reads "0" / the number of files listed,
    // and the bar stands at 0, ready for the next batch.
    void ShowListedCount();

    BatchView& view_;
    BatchRewrite batch_;
    bool closePending_ = false;
    // Last, so that its thread ends before anything it reports to goes.
    FileSurvey survey_;
};

} // namespace velmora
