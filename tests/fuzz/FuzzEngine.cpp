// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the engine as a file and runs every header
// operation over them. The first two bytes choose the setter values (some
// out of range on purpose), the write, and what follows it (the save, or
// writing the old flags back); the rest is the file.

#include "engine/ArcCrc16.h"
#include "engine/AudioFile.h"
#include "engine/ErrorCodes.h"
#include "engine/FlagRuns.h"
#include "engine/FrameCrc.h"
#include "engine/FrameHeader.h"
#include "engine/FrameWalk.h"
#include "engine/LameTag.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace velmora;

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
    return (code >= ErrorCodes::kNoFrameSync && code <= ErrorCodes::kRmp3NoData) ||
           (code >= ErrorCodes::kMpeg25BadRate && code <= ErrorCodes::kNotMpegAudio);
}

// The all-frames walk worked out plainly, the length computed afresh for
// every header: the offsets of the headers it writes, and true, or false with
// the failure number in code; freeFormat tells that it stopped at a
// free-format frame, whose length only the next frame tells. Only flag bits
// change on the way, so the original bytes give the same headers the engine
// meets.
bool PlainWalk(std::span<const uint8_t> image, const FrameHeader::Bytes& header, int64_t first,
               int64_t audioLength, std::vector<int64_t>& headers, int32_t& code,
               bool& freeFormat) {
    AudioFile lengths;
    headers.assign(1, first);
    FrameHeader::Bytes h = header;
    int32_t length = lengths.GetFrameLength(h);
    for (int64_t next = length; length != 0 && next < audioLength; next += length) {
        if (next + 4 > audioLength || first + next + 4 > static_cast<int64_t>(image.size())) {
            break;
        }
        const auto at = static_cast<size_t>(first + next);
        h = {image[at], image[at + 1], image[at + 2], image[at + 3]};
        if (!FrameHeader::HasSync(h)) {
            break;
        }
        headers.push_back(first + next);
        length = lengths.GetFrameLength(h);
    }
    code = lengths.ErrorCode();
    freeFormat = length == 0 && (h[2] >> 4) == 0;
    return length != 0;
}

FrameHeader::Bytes HeaderAt(std::span<const uint8_t> image, int64_t at) {
    if (at < 0 || at + 4 > static_cast<int64_t>(image.size())) {
        return {};
    }
    return {image[at], image[at + 1], image[at + 2], image[at + 3]};
}

// A header with a real version, layer, bitrate and sampling rate.
bool PlainWhole(const FrameHeader::Bytes& h) {
    return h[0] == 0xFF && (h[1] >> 4) >= 0xE && (h[1] >> 3) != 0x1D && ((h[1] >> 1) & 3) != 0 &&
           (h[2] >> 4) != 0 && (h[2] >> 4) != 15 && ((h[2] >> 2) & 3) != 3;
}

// Where a stream is found by searching (the first frame past junk, a frame
// after a gap), it starts three frames of one version, layer and rate, or
// one or two that end the audio.
bool PlainConfirmed(std::span<const uint8_t> image, int64_t at, int64_t audioEnd) {
    const FrameHeader::Bytes first = HeaderAt(image, at);
    FrameHeader::Bytes h = first;
    for (int frame = 0; frame < 3; ++frame) {
        if (!PlainWhole(h) || (h[1] & 0xFE) != (first[1] & 0xFE) ||
            (h[2] & 0x0C) != (first[2] & 0x0C)) {
            return false;
        }
        at += FrameHeader::FrameLength(h);
        if (at == audioEnd) {
            return true;
        }
        if (frame < 2 && at + 4 > audioEnd) {
            return false;
        }
        h = HeaderAt(image, at);
    }
    return true;
}

// The headers the all-frames write writes, as the walk finds them past gaps,
// and the tag frames of joined streams it steps over, which are not written.
struct WalkedStream {
    std::vector<int64_t> headers;
    std::vector<int64_t> tagFrames;
    std::vector<int64_t> afterGaps;   // frames the walk found by searching
    std::vector<int32_t> freeLengths; // the walk's length of each header, for free format
    bool badFrame = false;
    int32_t code = 0; // the failure number of a frame without a length
};

WalkedStream Walked(std::span<const uint8_t> image, int64_t first, int32_t audioLength) {
    WalkedStream stream;
    FrameWalk walk(image, static_cast<int32_t>(first), audioLength);
    while (walk.Next()) {
        const bool tagFrame = walk.Index() > 0 && walk.IsTagFrame();
        (tagFrame ? stream.tagFrames : stream.headers).push_back(walk.Offset());
        if (!tagFrame) {
            stream.freeLengths.push_back(walk.Length());
        }
        const std::vector<StreamGap>& gaps = walk.Result().gaps;
        if (!gaps.empty() && gaps.back().offset + gaps.back().length == walk.Offset()) {
            stream.afterGaps.push_back(walk.Offset());
        }
    }
    stream.badFrame = walk.Result().end == WalkEnd::BadFrame;
    if (stream.badFrame) {
        AudioFile lengths;
        lengths.GetFrameLength(walk.Header());
        stream.code = lengths.ErrorCode();
    }
    return stream;
}

// Every header the plain walk writes is written still, but for tag frames;
// past a gap, each written header starts a whole frame after the one before.
bool WalkKeepsThePlainOne(std::span<const uint8_t> image, const std::vector<int64_t>& plain,
                          const WalkedStream& walked) {
    for (const int64_t at : plain) {
        if (!std::binary_search(walked.headers.begin(), walked.headers.end(), at) &&
            !std::binary_search(walked.tagFrames.begin(), walked.tagFrames.end(), at)) {
            return false;
        }
    }
    for (size_t i = 1; i < walked.headers.size(); ++i) {
        const int64_t before = walked.headers[i - 1];
        const FrameHeader::Bytes h{image[before], image[before + 1], image[before + 2],
                                   image[before + 3]};
        // A free-format frame is at least as long as one of the lowest bitrate.
        FrameHeader::Bytes lowest = h;
        lowest[2] = static_cast<uint8_t>((lowest[2] & 0x0F) | 0x10);
        const int32_t length =
            (h[2] >> 4) == 0 ? walked.freeLengths[i - 1] : FrameHeader::FrameLength(h);
        if (length == 0 || walked.headers[i] < before + length ||
            ((h[2] >> 4) == 0 && length < FrameHeader::FrameLength(lowest))) {
            return false;
        }
    }
    return true;
}

// Whether a header write may go into the file: a real version, layer,
// bitrate and sampling rate, and a frame header (or the audio's end) where
// the first frame ends.
bool PlainIsMpeg(std::span<const uint8_t> image, int64_t first, int64_t audioEnd) {
    const FrameHeader::Bytes h = HeaderAt(image, first);
    if ((h[1] >> 3) == 0x1D || ((h[1] >> 1) & 3) == 0 || (h[2] >> 4) == 15 ||
        ((h[2] >> 2) & 3) == 3) {
        return false;
    }
    const int32_t length = FrameHeader::FrameLength(h);
    return length == 0 || first + length == audioEnd ||
           FrameHeader::HasSync(HeaderAt(image, first + length));
}

// The bytes a write may change: the flag bits of the headers it writes, the
// CRC fields of their frames, and the two CRC fields of a LAME tag.
struct Allowed {
    std::map<int64_t, uint8_t> bits;
    void Add(int64_t at, uint8_t mask) { bits[at] |= mask; }
};

bool OnlyAllowedBitsChanged(std::span<const uint8_t> before, std::span<const uint8_t> after,
                            const Allowed& allowed) {
    for (size_t i = 0; i < before.size(); ++i) {
        const uint8_t changed = before[i] ^ after[i];
        if (changed == 0) {
            continue;
        }
        const auto bits = allowed.bits.find(static_cast<int64_t>(i));
        if (bits == allowed.bits.end() || (changed & ~bits->second) != 0) {
            return false;
        }
    }
    return true;
}

// A protected frame's CRC at offset is valid in image.
bool FrameCrcValid(std::span<const uint8_t> image, int64_t at, int64_t audioEnd) {
    if (at < 0 || at >= audioEnd) {
        return false; // an audio length that ends before the frame leaves it no bytes
    }
    const std::span<const uint8_t> frame =
        image.subspan(static_cast<size_t>(at), static_cast<size_t>(audioEnd - at));
    const int32_t covered = FrameCrc::CoveredBits(frame);
    if (covered < 16 || static_cast<size_t>(6 + (covered - 16 + 7) / 8) > frame.size()) {
        return false;
    }
    return FrameCrc::Compute(frame, covered) == FrameCrc::Stored(frame);
}

// Computed here rather than by the engine, so that the check does not trust the code it checks.
uint16_t RecomputedMusicCrc(std::span<const uint8_t> image, const LameTag::Layout& layout) {
    return ArcCrc16::Update(
        0, image.subspan(static_cast<size_t>(layout.musicStart),
                         static_cast<size_t>(layout.musicEnd - layout.musicStart)));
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
    const FrameHeader::Bytes wanted = engine.Header();
    const bool marked[4] = {engine.PrivateChanged(), engine.OriginalChanged(),
                            engine.CopyrightChanged(), engine.EmphasisChanged()};
    const int64_t first = engine.FirstFrameOffset();
    const int64_t audioEnd =
        std::clamp<int64_t>(first + int64_t{engine.AudioLength()}, 0, before.size());
    int32_t plainCode = 0;
    bool plainFree = false;
    std::vector<int64_t> plainHeaders;
    const bool mpeg = located && PlainIsMpeg(before, first, audioEnd);
    const bool plainResult = mpeg && PlainWalk(before, wanted, first, engine.AudioLength(),
                                               plainHeaders, plainCode, plainFree);
    // A first frame found past junk starts a confirmed stream.
    if (located && engine.LeadingJunk().length > 0 &&
        (engine.LeadingJunk().offset + engine.LeadingJunk().length != first ||
         !PlainConfirmed(before, first, first + int64_t{engine.AudioLength()}))) {
        std::abort();
    }
    WalkedStream walked;
    if (mpeg && allFrames) {
        walked = Walked(before, first, engine.AudioLength());
        // A frame without a length that the plain walk meets, the walk meets,
        // but a free-format one, which the next frame's start measures.
        if (!WalkKeepsThePlainOne(before, plainHeaders, walked) ||
            (!plainResult && !plainFree && (!walked.badFrame || walked.code != plainCode))) {
            std::abort();
        }
        // Nothing is written past a gap but a stream that confirms itself.
        for (const int64_t at : walked.afterGaps) {
            if (!PlainConfirmed(before, at, first + int64_t{engine.AudioLength()})) {
                std::abort();
            }
        }
    }
    std::vector<int64_t> headers = allFrames ? walked.headers : std::vector<int64_t>{first};
    if (!mpeg) {
        headers.clear();
    }
    // The LAME tags whose checksums a write keeps: the first frame's, and
    // those of the joined streams' tag frames.
    std::vector<LameTag::Layout> lames;
    std::vector<int64_t> tagFrames = walked.tagFrames;
    if (located) {
        tagFrames.insert(tagFrames.begin(), first);
    }
    for (const int64_t at : tagFrames) {
        const int64_t lameEnd = std::min<int64_t>(audioEnd, at + 8192);
        if (const auto lame =
                LameTag::Find(before, static_cast<int32_t>(at), static_cast<int32_t>(lameEnd))) {
            lames.push_back(*lame);
        }
    }
    std::vector<bool> crcValid;
    for (const int64_t at : headers) {
        crcValid.push_back(FrameHeader::Protected(HeaderAt(before, at)) &&
                           FrameCrcValid(before, at, audioEnd));
    }
    auto lameCrcsValid = [&](std::span<const uint8_t> image) {
        std::vector<bool> valid;
        for (const LameTag::Layout& lame : lames) {
            valid.push_back(LameTag::TagCrc(image, lame) ==
                            LameTag::StoredField(image, lame.tagCrcOffset));
            valid.push_back(lame.musicEnd != 0 &&
                            RecomputedMusicCrc(image, lame) ==
                                LameTag::StoredField(image, lame.musicCrcOffset));
        }
        return valid;
    };
    const std::vector<bool> lameValid = lameCrcsValid(before);
    // What held before holds after.
    auto lameCrcsKept = [&](std::span<const uint8_t> image) {
        const std::vector<bool> now = lameCrcsValid(image);
        for (size_t i = 0; i < now.size(); ++i) {
            if (lameValid[i] && !now[i]) {
                return false;
            }
        }
        return true;
    };

    const bool written = allFrames ? engine.WriteAllHeaders() : engine.WriteFirstHeader();
    if (written != (mpeg && (!walked.badFrame || !allFrames))) {
        std::abort();
    }
    if (!written && !KnownFailure(engine.ErrorCode())) {
        std::abort();
    }
    if (mpeg && allFrames && !written && engine.ErrorCode() != walked.code) {
        std::abort();
    }
    const std::span<const uint8_t> after = engine.ImageBytes();
    if (after.size() != before.size()) {
        std::abort(); // writes never resize the image
    }
    if (!mpeg) {
        if (!std::equal(before.begin(), before.end(), after.begin())) {
            std::abort(); // nothing is written where locating fails or the file is not MPEG
        }
        return 0;
    }
    Allowed allowed;
    for (const int64_t at : headers) {
        allowed.Add(at + 2, 0x01);
        allowed.Add(at + 3, 0x0F);
        allowed.Add(at + 4, 0xFF);
        allowed.Add(at + 5, 0xFF);
    }
    for (const LameTag::Layout& lame : lames) {
        for (const int32_t field : {lame.musicCrcOffset, lame.tagCrcOffset}) {
            allowed.Add(field, 0xFF);
            allowed.Add(field + 1, 0xFF);
        }
    }
    if (!OnlyAllowedBitsChanged(before, after, allowed)) {
        std::abort();
    }
    if (written) {
        // The first header takes Header whole, the others its marked fields.
        for (size_t i = 0; i < headers.size(); ++i) {
            const FrameHeader::Bytes h = HeaderAt(after, headers[i]);
            const FrameHeader::Field fields[4] = {FrameHeader::kPrivate, FrameHeader::kOriginal,
                                                  FrameHeader::kCopyright, FrameHeader::kEmphasis};
            for (int f = 0; f < 4; ++f) {
                if ((i == 0 || marked[f]) &&
                    FrameHeader::Get(h, fields[f]) != FrameHeader::Get(wanted, fields[f])) {
                    std::abort();
                }
            }
            if (crcValid[i] && !FrameCrcValid(after, headers[i], audioEnd)) {
                std::abort();
            }
        }
        if (!lameCrcsKept(after)) {
            std::abort();
        }
    }
    if ((more & 32) != 0 && written) {
        // Writing back the flags every frame held (undo) brings them back,
        // and every checksum that held before holds again.
        FlagRunList runs;
        for (const int64_t at : headers) {
            runs.Add(FlagBits::Pack(HeaderAt(before, at)));
        }
        const FrameHeader::Field fields[4] = {FrameHeader::kPrivate, FrameHeader::kOriginal,
                                              FrameHeader::kCopyright, FrameHeader::kEmphasis};
        FrameHeader::Bytes mask{};
        for (int f = 0; f < 4; ++f) {
            if (marked[f]) {
                FrameHeader::Put(mask, fields[f], 3);
            }
        }
        const AskedFlags asked{FlagBits::Pack(mask), FlagBits::Pack(wanted)};
        if (!engine.WriteFrameFlags(runs.Runs(), asked, allFrames)) {
            std::abort();
        }
        const std::span<const uint8_t> back = engine.ImageBytes();
        if (!OnlyAllowedBitsChanged(before, back, allowed)) {
            std::abort();
        }
        for (size_t i = 0; i < headers.size(); ++i) {
            if (FlagBits::Pack(HeaderAt(back, headers[i])) !=
                    FlagBits::Pack(HeaderAt(before, headers[i])) ||
                (crcValid[i] && !FrameCrcValid(back, headers[i], audioEnd))) {
                std::abort();
            }
        }
        if (!lameCrcsKept(back)) {
            std::abort();
        }
        return 0;
    }
    if ((more & 16) != 0 && written) {
        const std::vector<uint8_t> image(after.begin(), after.end());
        if (!engine.Save(path).Saved()) {
            std::abort();
        }
        std::vector<uint8_t> onDisk(image.size());
        if (::pread(fd, onDisk.data(), onDisk.size(), 0) != static_cast<ssize_t>(onDisk.size()) ||
            onDisk != image) {
            std::abort(); // the changed ranges give the image byte for byte
        }
    }
    return 0;
}
