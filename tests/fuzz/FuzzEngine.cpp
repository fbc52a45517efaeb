// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the engine as a file and runs every header
// operation over them. The first two bytes choose the setter values (some
// out of range on purpose) and the write; the rest is the file.

#include "engine/ErrorCodes.h"
#include "engine/FrameHeader.h"
#include "engine/AudioFile.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// One in-memory file for the whole run, reached by a path as the engine needs.
int MemoryFile() {
    static const int fd = ::memfd_create("fuzz-audio", MFD_CLOEXEC);
    if (fd < 0) {
        std::abort();
    }
    return fd;
}

bool Put(int fd, const uint8_t* data, size_t size) {
    if (::ftruncate(fd, 0) != 0) {
        return false;
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool KnownFailure(int32_t code) {
    return (code >= ErrorCodes::NoFrameSync && code <= ErrorCodes::Rmp3NoData) ||
           (code >= ErrorCodes::Mpeg25BadRate && code <= ErrorCodes::BadBitrate);
}

// The all-frames walk's outcome worked out plainly, the length computed
// afresh for every header: true, or false with the failure number in code.
// Only flag bits change on the way, so the original bytes give the same
// headers the engine meets.
bool PlainWalk(std::span<const uint8_t> image, const FrameHeader::Bytes& header, int64_t first,
               int64_t audioLength, int32_t& code) {
    AudioFile lengths;
    int32_t length = lengths.GetFrameLength(header);
    for (int64_t next = length; length != 0 && next < audioLength; next += length) {
        if (next + 4 > audioLength || first + next + 4 > static_cast<int64_t>(image.size())) {
            break;
        }
        const auto at = static_cast<size_t>(first + next);
        const FrameHeader::Bytes h{image[at], image[at + 1], image[at + 2], image[at + 3]};
        if (!FrameHeader::HasSync(h)) {
            break;
        }
        length = lengths.GetFrameLength(h);
    }
    code = lengths.ErrorCode();
    return length != 0;
}

// A write changes bytes of the audio region alone, besides the first
// header's flag bytes, and never the first header's sync, version or layer.
bool ChangesStayInTheAudio(const std::vector<uint8_t>& before, std::span<const uint8_t> after,
                           int64_t first, int64_t audioLength) {
    const int64_t audioEnd = first + audioLength;
    for (size_t i = 0; i < before.size(); ++i) {
        const auto at = static_cast<int64_t>(i);
        if (before[i] == after[i]) {
            continue;
        }
        const bool firstFlags = at == first + 2 || at == first + 3;
        if (at < first + 2 || (!firstFlags && at >= audioEnd)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const uint8_t choice = data[0];
    const uint8_t more = data[1];
    const int fd = MemoryFile();
    if (!Put(fd, data + 2, size - 2)) {
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    AudioFile engine;
    if (!engine.LoadFromFile(path)) {
        std::abort(); // a regular file that fits in memory always loads
    }
    const std::vector<uint8_t> before(engine.ImageBytes().begin(), engine.ImageBytes().end());
    const bool located = engine.ReadHeader();
    if (!located && !KnownFailure(engine.ErrorCode())) {
        std::abort();
    }
    engine.SetPrivate((choice & 3) - 1);
    engine.SetOriginal(((choice >> 2) & 3) - 1);
    engine.SetCopyright(((choice >> 4) & 3) - 1);
    engine.SetEmphasis((more & 7) - 2);

    const bool allFrames = (more & 8) == 0;
    int32_t plainCode = 0;
    const bool plainResult =
        located && PlainWalk(before, engine.Header(), engine.FirstFrameOffset(),
                             engine.AudioLength(), plainCode);
    const bool written = allFrames ? engine.WriteAllHeaders() : engine.WriteFirstHeader();
    if (written != (located && (plainResult || !allFrames))) {
        std::abort();
    }
    if (!written && !KnownFailure(engine.ErrorCode())) {
        std::abort();
    }
    if (located && allFrames && !written && engine.ErrorCode() != plainCode) {
        std::abort();
    }
    if (engine.ImageBytes().size() != before.size()) {
        std::abort(); // writes never resize the image
    }
    if (located && !ChangesStayInTheAudio(before, engine.ImageBytes(), engine.FirstFrameOffset(),
                                          engine.AudioLength())) {
        std::abort();
    }
    if (!located && !std::equal(before.begin(), before.end(), engine.ImageBytes().begin())) {
        std::abort(); // nothing is written where locating fails
    }
    if ((more & 16) != 0 && written && !engine.SaveToFile(path)) {
        std::abort();
    }
    return 0;
}
