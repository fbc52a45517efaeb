// SPDX-License-Identifier: GPL-3.0-or-later
// Rewrites one file for the crash test to kill part-way:
//   crash_driver set PATH [slow]            sets the copyright bit in every
//                                           frame header, as velmora-cli set
//                                           --copyright 1 does;
//   crash_driver undo PATH ORIGINAL [slow]  writes back the flags each frame
//                                           of ORIGINAL holds, as velmora-cli
//                                           undo does after that set.
// With "slow", every write goes out page by page with a pause after each
// page, the way the kernel copies a write into the page cache, so that a kill
// lands inside the write. With "shared", the driver holds the file open a
// second time, as another program would, so that no write lease can be had
// and the save takes its way without one.
#include "batch/FileRewrite.h"
#include "engine/AudioFile.h"
#include "engine/FlagRuns.h"
#include "engine/FrameWalk.h"
#include "engine/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

using namespace velmora;

namespace {

constexpr off_t kPage = 4096;
constexpr AskedFlags kCopyright{0x08, 0x08};

ssize_t PageByPage(int fd, const void* data, size_t size, off_t at) {
    const size_t piece = std::min<size_t>(size, static_cast<size_t>(kPage - at % kPage));
    const ssize_t put = ::pwrite(fd, data, piece, at);
    ::usleep(500);
    return put;
}

bool Set(const std::string& path) {
    RewriteChoices choices;
    choices.setCopyrighted = true;
    choices.copyrightedIndex = 1;
    choices.keepTimeStamps = true;
    AudioFile engine;
    return RewriteOneFile(engine, path, choices).ok();
}

// The old flags of every frame, as set's journal records them.
bool FlagsOf(const std::string& path, FlagRunList& runs) {
    AudioFile engine;
    if (!engine.LoadFromFile(path) || !engine.ReadHeader()) {
        return false;
    }
    FrameWalk walk(engine.ImageBytes(), engine.FirstFrameOffset(), engine.AudioLength());
    while (walk.Next()) {
        runs.Add(FlagBits::Pack(walk.Header()));
    }
    return true;
}

bool Undo(const std::string& path, const std::string& original) {
    FlagRunList runs;
    AudioFile engine;
    return FlagsOf(original, runs) && engine.LoadFromFile(path, true) && engine.ReadHeader() &&
           engine.WriteFrameFlags(runs.Runs(), kCopyright, true) &&
           SaveRewrite(engine, path, true).ok();
}

} // namespace

int main(int argc, char** argv) {
    const bool undo = argc >= 4 && std::strcmp(argv[1], "undo") == 0;
    if (!undo && (argc < 3 || std::strcmp(argv[1], "set") != 0)) {
        return 2;
    }
    int held = -1;
    for (int i = undo ? 4 : 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "slow") == 0) {
            RegularFile::SetWriteFunctionForTesting(PageByPage);
        } else if (std::strcmp(argv[i], "shared") == 0) {
            held = ::open(argv[2], O_RDONLY | O_CLOEXEC);
        }
    }
    const bool done = undo ? Undo(argv[2], argv[3]) : Set(argv[2]);
    if (held >= 0) {
        ::close(held);
    }
    return done ? 0 : 1;
}
