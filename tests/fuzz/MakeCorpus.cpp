// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzzer's seed inputs: two choice bytes, then a small file of
// each kind the engine reads. Run it with the corpus folder as argument.

#include "engine/ArcCrc16.h"
#include "engine/FrameCrc.h"
#include "tests/support/StreamBuilder.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace velmora;
using namespace testsupport;

namespace {

FrameSpec Small() {
    FrameSpec spec; // MPEG-1 Layer I, 32 kbit/s, 32000 Hz: 48 bytes
    spec.layer = 1;
    spec.bitrateIndex = 1;
    spec.rateIndex = 2;
    return spec;
}

void Put16(ByteVector& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

// Protected MPEG-1 Layer III frames, the first an "Info" frame with a LAME
// extension; every frame CRC, the music CRC and the tag CRC hold.
ByteVector LameTagged() {
    constexpr size_t kLength = 417;
    constexpr size_t kExtension = 36 + 120;
    FrameSpec spec;
    spec.crc = true;
    ByteVector bytes = StreamBuilder().Frames(spec, 3).Bytes();
    std::memset(bytes.data() + 6, 0, kLength - 6);
    std::memcpy(bytes.data() + 36, "Info\0\0\0\x0F", 8);
    std::memcpy(bytes.data() + kExtension, "LAME3.100", 9);
    bytes[kExtension + 31] = static_cast<uint8_t>(bytes.size() & 0xFF);
    bytes[kExtension + 30] = static_cast<uint8_t>(bytes.size() >> 8);
    for (size_t at = 0; at < bytes.size(); at += kLength) {
        const std::span<const uint8_t> frame(bytes.data() + at, kLength);
        Put16(bytes, at + 4, FrameCrc::Compute(frame, FrameCrc::CoveredBits(frame)));
    }
    const std::span<const uint8_t> all(bytes);
    Put16(bytes, kExtension + 32, ArcCrc16::Update(0, all.subspan(kLength)));
    Put16(bytes, kExtension + 34, ArcCrc16::Update(0, all.first(kExtension + 34)));
    return bytes;
}

// A RIFF file of the form given holding the chunks given, each an id and
// its content, padded to an even size.
ByteVector RiffChunks(const char* form,
                      const std::vector<std::pair<std::string, ByteVector>>& chunks) {
    ByteVector body(form, form + 4);
    for (const auto& [id, content] : chunks) {
        body.insert(body.end(), id.begin(), id.end());
        PutLittleEndian32(body, static_cast<uint32_t>(content.size()));
        body.insert(body.end(), content.begin(), content.end());
        if (content.size() % 2 != 0) {
            body.push_back(0);
        }
    }
    ByteVector riff{'R', 'I', 'F', 'F'};
    PutLittleEndian32(riff, static_cast<uint32_t>(body.size()));
    riff.insert(riff.end(), body.begin(), body.end());
    return riff;
}

// An ID3v2.4 tag of size bytes of text, with its footer.
ByteVector Id3v2WithFooter(uint8_t size) {
    ByteVector tag{'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, size};
    tag.insert(tag.end(), size, 't');
    const ByteVector footer{'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, size};
    tag.insert(tag.end(), footer.begin(), footer.end());
    return tag;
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
    // Free-format frames no shorter than those of the lowest bitrate (48
    // bytes), so that the walk measures them.
    FrameSpec freeLonger = freeFormat;
    freeLonger.length = 60;
    FrameSpec freePadded = freeLonger;
    freePadded.padding = true;
    freePadded.length = 64; // a Layer I slot is 4 bytes

    const std::vector<std::pair<std::string, ByteVector>> seeds = {
        {"plain", frames},
        {"tags", StreamBuilder().Id3v2(16).Raw(frames).Lyrics3(20).Id3v1().Bytes()},
        {"wave", WaveFile(frames, WaveLayout().Extra(12).Fact(4))},
        {"rmp3", Rmp3File(StreamBuilder().Id3v2(8).Raw(frames).Bytes())},
        {"protected", StreamBuilder().Frames(crc, 3).Bytes()},
        {"mpeg25", StreamBuilder().Frames(mpeg25, 2).Bytes()},
        {"freeformat", StreamBuilder().Frames(freeFormat, 2).Bytes()},
        {"lametag", LameTagged()},
        {"junk", StreamBuilder().Raw(frames).Text("junk").Raw(frames).Bytes()},
        {"joined", StreamBuilder().Raw(LameTagged()).Id3v1().Id3v2(40).Raw(LameTagged()).Bytes()},
        {"cutshort", ByteVector(frames.begin(), frames.end() - 20)},
        {"ape", StreamBuilder().Raw(frames).Ape(ByteVector(24, 'a')).Id3v1().Bytes()},
        {"wavestreamed", WaveFile(frames, WaveLayout().DataSize(0xFFFFFFFF))},
        {"wavelist", RiffChunks("WAVE", {{"fmt ", ByteVector{0x55, 0, 2, 0, 0x44, 0xAC}},
                                         {"LIST", ByteVector(5, 'l')},
                                         {"data", frames}})},
        {"wavemp2", WaveFile(frames, WaveLayout().Format(0x50))},
        {"rmp3list", RiffChunks("RMP3", {{"LIST", ByteVector(3, 'l')}, {"data", frames}})},
        {"padding", StreamBuilder().Id3v2(16).Raw(ByteVector(8, 0)).Raw(frames).Bytes()},
        {"twotags", StreamBuilder().Id3v2(16).Id3v2(8).Raw(frames).Bytes()},
        {"footer", StreamBuilder().Raw(Id3v2WithFooter(12)).Raw(frames).Bytes()},
        {"stray", StreamBuilder().Raw({0x42}).Raw(frames).Bytes()},
        {"freepadded",
         StreamBuilder().Frames(freeLonger).Frames(freePadded).Frames(freeLonger, 2).Bytes()},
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
