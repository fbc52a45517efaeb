// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ByteImage.h"
#include "engine/ChangedRanges.h"
#include "engine/RegularFile.h"

namespace velmora {

// What a save left in the file.
enum class SaveState {
    Complete,  // every change is in the file
    Untouched, // refused before anything was written
    PutBack,   // a write failed, or another program came, and the old bytes were put back
    Partly,    // a write failed and some changes stay in the file
};

// Writes an image's changed ranges into its file, already checked to be the
// file loaded and unchanged, and puts the file's old bytes back when a write
// fails or another program turns up before the last one is done.
//
// Under a write lease nobody else can open the file meanwhile: the ranges go
// out merged into few large writes, and a break (another program asking for
// the file) is seen between them. Without one, only the changed bytes are
// written, each write only into a file whose size and stamp are still those
// this writer left, and the file is looked at once more after the last write.
// A file is never extended: a write past the file's present end is not made.
// After the last write the path must still name the file: one renamed over it
// or moved away meanwhile is not the file the user named, whether leased or
// not (a rename breaks no lease).
class ChangeWriter {
  public:
    ChangeWriter(RegularFile& file, ByteImage& image, const ChangedRanges& changes);

    // stamp is the file as checked before the first write; leased says that
    // the file holds this writer's write lease; path is the name it was saved by.
    SaveState Write(const DiskStamp& stamp, bool leased, const std::string& path);
    // Why the write failed: the system's reason, or one of the two below.
    const std::string& Reason() const { return reason_; }
    // Another program changed or asked for the file while it was written.
    bool Interfered() const { return interfered_; }

    // Called after each write and its look at the file, with the number of
    // writes done: tests act there as another program would. Empty: nothing.
    static void SetBetweenWritesForTesting(std::function<void(size_t writesDone)> act);

    static constexpr const char* kChangedOnDisk = "changed on disk while being rewritten";
    static constexpr const char* kOpenedElsewhere =
        "opened by another program while being rewritten";

  private:
    // Nobody else came since this writer's last look or write.
    bool StillOurs();
    // Writes the file's old bytes over writes[0] to writes[count - 1], each
    // only as far as the file now reaches; false when one could not be.
    bool PutBack(const std::vector<ChangedRanges::Write>& writes, size_t count);
    SaveState Stop(const std::vector<ChangedRanges::Write>& writes, size_t count,
                   std::string reason);

    RegularFile& file_;
    ByteImage& image_;
    const ChangedRanges& changes_;
    DiskStamp expected_;
    bool leased_ = false;
    bool interfered_ = false;
    std::string reason_;
};

} // namespace velmora
