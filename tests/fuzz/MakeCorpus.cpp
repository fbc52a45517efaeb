// Writes the fuzzer's seed inputs: two choice bytes, then a small file of
// each kind the engine reads. Run it with the corpus folder as argument.

#include "tests/support/StreamBuilder.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace testsupport;

namespace {

FrameSpec Small() {
    FrameSpec spec; // MPEG-1 Layer I, 32 kbit/s, 32000 Hz: 48 bytes
    spec.layer = 1;
    spec.bitrateIndex = 1;
    spec.rateIndex = 2;
    return spec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }
    const ByteVector frames = StreamBuilder().Frames(Small(), 3).Bytes();
    FrameSpec crc = Small();
    crc.crc = true;
    FrameSpec mpeg25;
    mpeg25.version = MpegVersion::Mpeg25;
    mpeg25.bitrateIndex = 1;
    mpeg25.rateIndex = 2; // 72 bytes
    FrameSpec freeFormat = Small();
    freeFormat.bitrateIndex = 0;
    freeFormat.length = 40;

    const std::vector<std::pair<std::string, ByteVector>> seeds = {
        {"plain", frames},
        {"tags", StreamBuilder().Id3v2(16).Raw(frames).Lyrics3(20).Id3v1().Bytes()},
        {"wave", WaveFile(frames, WaveLayout().Extra(12).Fact(4))},
        {"rmp3", Rmp3File(StreamBuilder().Id3v2(8).Raw(frames).Bytes())},
        {"protected", StreamBuilder().Frames(crc, 3).Bytes()},
        {"mpeg25", StreamBuilder().Frames(mpeg25, 2).Bytes()},
        {"freeformat", StreamBuilder().Frames(freeFormat, 2).Bytes()},
    };
    uint8_t choice = 0x15;
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        const uint8_t head[2] = {choice, static_cast<uint8_t>(choice >> 1)};
        out.write(reinterpret_cast<const char*>(head), 2);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        choice = static_cast<uint8_t>(choice * 5 + 3);
    }
    return 0;
}
