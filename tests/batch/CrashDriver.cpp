// SPDX-License-Identifier: GPL-3.0-or-later
// Sets the copyright bit in every frame header of one file, as velmora-cli
// set --copyright 1 does, for the crash test to kill part-way. With "slow",
// every write goes out page by page with a pause after each page, the way
// the kernel copies a write into the page cache, so that a kill lands
// inside the write.
#include "batch/FileRewrite.h"
#include "engine/AudioFile.h"
#include "engine/RegularFile.h"

#include <unistd.h>

#include <cstring>

using namespace velmora;

namespace {

constexpr off_t kPage = 4096;

ssize_t PageByPage(int fd, const void* data, size_t size, off_t at) {
    const size_t piece = std::min<size_t>(size, static_cast<size_t>(kPage - at % kPage));
    const ssize_t put = ::pwrite(fd, data, piece, at);
    ::usleep(500);
    return put;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    if (argc > 2 && std::strcmp(argv[2], "slow") == 0) {
        RegularFile::SetWriteFunctionForTesting(PageByPage);
    }
    RewriteChoices choices;
    choices.setCopyrighted = true;
    choices.copyrightedIndex = 1;
    choices.keepTimeStamps = true;
    AudioFile engine;
    return RewriteOneFile(engine, argv[1], choices).ok() ? 0 : 1;
}
