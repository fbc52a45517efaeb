// SPDX-License-Identifier: GPL-3.0-or-later
// The all-frames walk over an image held in memory: one flag change written
// into every frame header of a long stream, as a batch rewrite does, and the
// old flags written back into every frame, as undo does.

#include "engine/AudioFile.h"
#include "tests/support/StreamBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using namespace velmora;

namespace {

using testsupport::ByteVector;
using testsupport::FrameSpec;
using testsupport::StreamBuilder;
using testsupport::TempDir;

constexpr int kFrames = 100000;

void WalkFrames(benchmark::State& state, const FrameSpec& spec) {
    TempDir dir;
    AudioFile engine;
    const std::string path =
        dir.Write("stream.mp3", StreamBuilder().Id3v2(1000).Frames(spec, kFrames).Id3v1().Bytes());
    if (!engine.LoadFromFile(path) || !engine.ReadHeader()) {
        state.SkipWithError("the stream does not load");
        return;
    }
    int32_t value = 0;
    for (auto _ : state) {
        value ^= 1;
        engine.SetCopyright(value);
        if (!engine.WriteAllHeaders()) {
            state.SkipWithError("the walk failed");
            return;
        }
        benchmark::DoNotOptimize(engine.ImageBytes().data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{engine.AudioLength()});
    state.counters["frames"] = kFrames;
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each pass writes back the copyright bit the frames held before the last
// pass, so every header changes.
void WriteFlagsBack(benchmark::State& state, const FrameSpec& spec) {
    TempDir dir;
    AudioFile engine;
    const std::string path =
        dir.Write("stream.mp3", StreamBuilder().Id3v2(1000).Frames(spec, kFrames).Id3v1().Bytes());
    if (!engine.LoadFromFile(path) || !engine.ReadHeader()) {
        state.SkipWithError("the stream does not load");
        return;
    }
    const int flags = FlagBits::Pack(engine.Header());
    int copyright = 0;
    for (auto _ : state) {
        const std::vector<FlagRun> runs{{kFrames, flags | copyright}};
        copyright ^= 0x08;
        if (!engine.WriteFrameFlags(runs, {0x08, copyright}, true)) {
            state.SkipWithError("the write failed");
            return;
        }
        benchmark::DoNotOptimize(engine.ImageBytes().data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{engine.AudioLength()});
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A stream whose sync is lost after three frames, then 16 MiB of bytes in
// which every fourth one starts a header that no frame follows, then three
// frames: the search for the next stream must stay one pass over the junk.
void WalkPastJunk(benchmark::State& state) {
    constexpr size_t kJunk = 16 << 20;
    TempDir dir;
    AudioFile engine;
    ByteVector junk;
    junk.reserve(kJunk);
    while (junk.size() < kJunk) {
        junk.insert(junk.end(), {0xFF, 0xFB, 0x90, 0x64});
    }
    const std::string path =
        dir.Write("junk.mp3",
                  StreamBuilder().Frames(FrameSpec{}, 3).Raw(junk).Frames(FrameSpec{}, 3).Bytes());
    if (!engine.LoadFromFile(path) || !engine.ReadHeader()) {
        state.SkipWithError("the stream does not load");
        return;
    }
    int32_t value = 0;
    for (auto _ : state) {
        value ^= 1;
        engine.SetCopyright(value);
        if (!engine.WriteAllHeaders() || engine.Gaps().size() != 1) {
            state.SkipWithError("the walk did not step over the junk");
            return;
        }
        benchmark::DoNotOptimize(engine.ImageBytes().data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{engine.AudioLength()});
}

// A first frame behind 64 KiB less one byte of junk in which every fourth
// byte starts a header that no frame follows: the search reads the junk
// once, and a header write that locates again reads it once more.
void LocatePastJunk(benchmark::State& state) {
    constexpr size_t kJunk = (64 << 10) - 1;
    TempDir dir;
    AudioFile engine;
    ByteVector junk;
    while (junk.size() < kJunk) {
        junk.insert(junk.end(), {0xFF, 0xFB, 0x90, 0x64});
    }
    junk.resize(kJunk);
    const std::string path =
        dir.Write("junk.mp3", StreamBuilder().Raw(junk).Frames(FrameSpec{}, 3).Bytes());
    if (!engine.LoadFromFile(path)) {
        state.SkipWithError("the file does not load");
        return;
    }
    for (auto _ : state) {
        if (!engine.ReadHeader() || engine.FirstFrameOffset() != static_cast<int32_t>(kJunk)) {
            state.SkipWithError("the first frame was not found past the junk");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kJunk});
}

FrameSpec Layer3() {
    return FrameSpec{};
} // 128 kbit/s, 44100 Hz: 417 bytes

FrameSpec Layer1Small() {
    FrameSpec spec; // 32 kbit/s, 32000 Hz: 48 bytes, the most headers per byte
    spec.layer = 1;
    spec.bitrateIndex = 1;
    spec.rateIndex = 2;
    return spec;
}

FrameSpec FreeFormat() {
    FrameSpec spec; // free format, frames of 417 bytes: each measured by the next
    spec.bitrateIndex = 0;
    spec.length = 417;
    return spec;
}

FrameSpec Layer2Protected() {
    FrameSpec spec; // MPEG-2 Layer II, 64 kbit/s, 24000 Hz, CRC: 384 bytes
    spec.version = MpegVersion::Mpeg2;
    spec.layer = 2;
    spec.bitrateIndex = 8;
    spec.rateIndex = 1;
    spec.crc = true;
    return spec;
}

BENCHMARK_CAPTURE(WalkFrames, layer3_417, Layer3())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WalkFrames, layer1_48, Layer1Small())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WalkFrames, layer2_crc_384, Layer2Protected())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WalkFrames, free_format_417, FreeFormat())->Unit(benchmark::kMillisecond);
BENCHMARK(WalkPastJunk)->Unit(benchmark::kMillisecond);
BENCHMARK(LocatePastJunk)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WriteFlagsBack, layer3_417, Layer3())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteFlagsBack, layer2_crc_384, Layer2Protected())->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
