// SPDX-License-Identifier: GPL-3.0-or-later
// What keeping checksums valid costs a batch rewrite of one file: load, write
// every header, save, measured against reading and writing the file's bytes
// alone. A stream opening with a LAME tag costs one pass over its music for
// the music CRC; protected frames cost a CRC update each.

#include "engine/ArcCrc16.h"
#include "engine/FrameCrc.h"
#include "engine/AudioFile.h"
#include "tests/support/StreamBuilder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>

using namespace velmora;

namespace {

using testsupport::ByteVector;
using testsupport::FrameSpec;
using testsupport::StreamBuilder;
using testsupport::TempDir;

constexpr int kFrames = 50000; // about 20 MB, 22 minutes at 128 kbit/s
constexpr size_t kFrameLength = 417;

void Put16(ByteVector& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

// MPEG-1 Layer III frames, the first an "Info" frame with a LAME extension
// whose music length and CRCs are valid.
ByteVector Stream(bool lameTag, bool crc) {
    FrameSpec spec;
    spec.crc = crc;
    ByteVector bytes = StreamBuilder().Frames(spec, kFrames).Bytes();
    const size_t extension = 36 + 120;
    if (lameTag) {
        std::memset(bytes.data() + 6, 0, kFrameLength - 6);
        std::memcpy(bytes.data() + 36, "Info\0\0\0\x0F", 8);
        std::memcpy(bytes.data() + extension, "LAME3.100", 9);
        const auto length = static_cast<uint32_t>(bytes.size());
        for (int i = 0; i < 4; ++i) {
            bytes[extension + 28 + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
        }
    }
    for (size_t at = 0; crc && at < bytes.size(); at += kFrameLength) {
        const std::span<const uint8_t> frame(bytes.data() + at, kFrameLength);
        Put16(bytes, at + 4, FrameCrc::Compute(frame, FrameCrc::CoveredBits(frame)));
    }
    if (lameTag) {
        const std::span<const uint8_t> all(bytes);
        Put16(bytes, extension + 32, ArcCrc16::Update(0, all.subspan(kFrameLength)));
        Put16(bytes, extension + 34, ArcCrc16::Update(0, all.first(extension + 34)));
    }
    return bytes;
}

// The floor: the file's bytes read into memory and written back.
void ReadAndWriteBytes(benchmark::State& state) {
    TempDir dir;
    const std::string path = dir.Write("stream.mp3", Stream(true, true));
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        ByteVector bytes(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        in.close();
        std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
}

void RewriteFile(benchmark::State& state, bool lameTag, bool crc) {
    TempDir dir;
    const std::string path = dir.Write("stream.mp3", Stream(lameTag, crc));
    int32_t value = 0;
    for (auto _ : state) {
        AudioFile engine;
        value ^= 1;
        if (!engine.LoadFromFile(path) || !engine.ReadHeader() || !engine.SetCopyright(value) ||
            !engine.WriteAllHeaders() || !engine.Save(path).Saved()) {
            state.SkipWithError("the rewrite failed");
            return;
        }
    }
}

BENCHMARK(ReadAndWriteBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RewriteFile, plain, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RewriteFile, protected, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RewriteFile, lame_tag, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RewriteFile, lame_tag_protected, true, true)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
