// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "batch/BatchSettings.h"
#include "batch/BatchView.h"
#include "batch/FoundFiles.h"
#include "engine/AudioFile.h"

namespace velmora {

// The batch of the multiple-file window: one press of Rewrite rewrites every
// checked item of the list with the flags of the settings, one engine serving
// every file.
class BatchRewrite {
  public:
    // Walks the list once. Hands pending events on before each file, so the
    // list stays live: items checked, unchecked or appended ahead of the walk
    // change what is rewritten. Only the walk deletes items, so the place of
    // the current item holds while events are handed on. A call while a walk
    // is running returns at once.
    void Run(BatchView& view, const BatchSettings& settings);

    bool Running() const { return running_; }
    // The listed files that folder searches found: the walk opens each of
    // them beneath its folder, any other item by its name.
    FoundFiles& Found() { return found_; }
    // Asks a running walk to stop before its next file, as a cancel in the
    // error prompt does; the file being rewritten is completed.
    void StopBeforeNextFile() { stopRequested_ = true; }
    // The path of the file being rewritten, left at the last one afterwards.
    const std::string& FileName() const { return fileName_; }
    // The files the last walk reached, whatever became of them.
    const std::vector<std::string>& Reached() const { return reached_; }
    const AudioFile& Engine() const { return audioFile_; }

  private:
    // What happens after a file failed; false when the user stops the batch.
    bool GoOnAfterFailure(BatchView& view, const BatchSettings& settings,
                          const std::string& message);

    std::string fileName_;
    std::vector<std::string> reached_;
    AudioFile audioFile_;
    FoundFiles found_;
    bool running_ = false;
    bool stopRequested_ = false;
};

} // namespace velmora
