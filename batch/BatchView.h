// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "batch/FileFacts.h"

namespace velmora {

// What the batch and the gathering need of the multiple-file window. The Qt
// window implements it over its controls; tests implement it over a plain list.
//
// Items are full paths in the file system's bytes, each with a check mark,
// kept in the order in which they were added.
class BatchView {
  public:
    virtual ~BatchView() = default;

    virtual int ItemCount() const = 0;
    virtual std::string ItemPath(int index) const = 0;
    virtual bool ItemChecked(int index) const = 0;
    virtual void SetItemChecked(int index, bool checked) = 0;
    // The items below move up by one place.
    virtual void DeleteItem(int index) = 0;
    // Appends the paths in their order, each with the same check mark.
    virtual void AppendItems(const std::vector<std::string>& paths, bool checked) = 0;
    virtual void ClearItems() = 0;

    virtual void SetCaption(const std::string& text) = 0;
    // The running number of the file being rewritten.
    virtual void SetRunningNumber(const std::string& text) = 0;
    // The number of files in the batch.
    virtual void SetFileCount(const std::string& text) = 0;
    virtual void SetProgressMaximum(int maximum) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void StepProgress() = 0;
    // Settings, Browse, Folder and Rewrite; the list and the two small
    // buttons stay usable.
    virtual void SetCommandButtonsEnabled(bool enabled) = 0;

    // Shows the error prompt with this caption and first line, modally;
    // returns 1 to go on with the next file, anything else to stop.
    virtual int ShowErrorPrompt(const std::string& caption, const std::string& message) = 0;
    // Hands pending window events to their handlers: paints the new texts and
    // lets the user work the list between two files.
    virtual void ProcessPendingEvents() = 0;
    virtual void Beep() = 0;
    // Closes the window; used for a close that waited for the batch to end.
    virtual void CloseWindow() = 0;

    // Shows what was found of listed files; a path no longer listed is passed over.
    virtual void ShowFacts(const std::vector<FileFinding>& findings) = 0;
    // Called on the thread that reads the files, when findings begin to
    // wait: the window then calls BatchFlow::ShowFindings on its own thread.
    virtual void FindingsWaiting() = 0;
};

} // namespace velmora
