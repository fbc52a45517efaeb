// Feeds arbitrary bytes to the engine as a file and runs every header
// operation over them. The first two bytes choose the setter values (some
// out of range on purpose) and the write; the rest is the file.

#include "engine/ErrorCodes.h"
#include "engine/MP3File.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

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

    TMP3File engine;
    if (!engine.LoadFromFile(path)) {
        std::abort(); // a regular file that fits in memory always loads
    }
    const size_t imageSize = engine.ImageBytes().size();
    if (!engine.ReadHeader()) {
        if (!KnownFailure(engine.ErrorCode())) {
            std::abort();
        }
    }
    engine.SetPrivate((choice & 3) - 1);
    engine.SetOriginal(((choice >> 2) & 3) - 1);
    engine.SetCopyright(((choice >> 4) & 3) - 1);
    engine.SetEmphasis((more & 7) - 2);
    const bool written = (more & 8) != 0 ? engine.WriteFirstHeader() : engine.WriteAllHeaders();
    if (!written && !KnownFailure(engine.ErrorCode())) {
        std::abort();
    }
    if (engine.ImageBytes().size() != imageSize) {
        std::abort(); // writes never resize the image
    }
    if ((more & 16) != 0 && written && !engine.SaveToFile(path)) {
        std::abort();
    }
    return 0;
}
