// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/FrameHeader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// Builds small audio files in memory for tests: MPEG frames, the tags the
// engine steps over, and the two RIFF wrappers. Header bits are composed
// here with literal shifts, independently of the engine's field table.
namespace testsupport {

using ByteVector = std::vector<uint8_t>;

struct FrameSpec {
    MpegVersion version = MpegVersion::Mpeg1;
    int layer = 3;        // 1..3, 0 the reserved layer
    int bitrateIndex = 9; // 128 kbit/s for MPEG-1 Layer III
    int rateIndex = 0;    // 44100 Hz for MPEG-1
    bool padding = false;
    bool crc = false; // protection bit 0: a CRC-16 follows the header
    int privateBit = 0;
    int original = 0;
    int copyright = 0;
    int emphasis = 0;
    int channelMode = 0;
    // Frame length in bytes; when unset it follows from the header, which
    // must then have a valid bitrate and sampling rate.
    std::optional<int32_t> length;
};

// The default frame with the four flags given.
FrameSpec WithFlags(int privateBit, int original, int copyright, int emphasis);

FrameHeader::Bytes MakeHeader(const FrameSpec& spec);

// The header followed by payload bytes that never form a sync.
ByteVector MakeFrame(const FrameSpec& spec);

class StreamBuilder {
  public:
    StreamBuilder& Frames(const FrameSpec& spec, int count = 1);
    // An ID3v2.4 header whose syncsafe size is tagSize, then tagSize bytes.
    StreamBuilder& Id3v2(int32_t tagSize);
    // A 128-byte ID3v1 tag.
    StreamBuilder& Id3v1();
    // A Lyrics3 v2 block of contentSize bytes, then its size field (digits,
    // or contentSize as six decimal digits when empty) and "LYRICS200".
    StreamBuilder& Lyrics3(int32_t contentSize, const std::string& digits = {});
    // An APEv2 tag holding items, with its header when header is true, then
    // its footer.
    StreamBuilder& Ape(const ByteVector& items, bool header = true);
    StreamBuilder& Raw(const ByteVector& bytes);
    StreamBuilder& Text(const std::string& text);

    size_t Size() const { return bytes_.size(); }
    const ByteVector& Bytes() const { return bytes_; }

  private:
    ByteVector bytes_;
};

struct WaveLayout {
    uint16_t formatTag = 0x55;
    uint16_t extraSize = 12;
    // Content bytes of a "fact" chunk before "data"; none when unset.
    std::optional<uint32_t> factContent;
    // The data chunk's size field; the audio's size when unset.
    std::optional<uint32_t> dataSize;

    WaveLayout& Format(uint16_t tag) {
        formatTag = tag;
        return *this;
    }
    WaveLayout& Extra(uint16_t size) {
        extraSize = size;
        return *this;
    }
    WaveLayout& Fact(uint32_t content) {
        factContent = content;
        return *this;
    }
    WaveLayout& DataSize(uint32_t size) {
        dataSize = size;
        return *this;
    }
};

// RIFF "WAVE": format chunk, extra-format bytes, optional fact chunk, then a
// data chunk holding audio.
ByteVector WaveFile(const ByteVector& audio, const WaveLayout& layout = {});

// RIFF "RMP3": a data chunk at offset 12 holding audio, with dataSize in its
// size field (the audio's size when unset).
ByteVector Rmp3File(const ByteVector& audio, std::optional<uint32_t> dataSize = {});

void PutLittleEndian32(ByteVector& out, uint32_t value);

// A folder of its own under the system's temporary folder, removed with
// everything in it at destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Root() const { return path_; }
    std::string Path(const std::string& name) const;
    // Writes bytes to a file of that name and returns its path.
    std::string Write(const std::string& name, const ByteVector& bytes) const;

  private:
    std::string path_;
};

ByteVector ReadFile(const std::string& path);

} // namespace testsupport

} // namespace velmora
