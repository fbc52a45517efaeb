// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/StreamBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velmora {

namespace testsupport {

namespace {

// Builds MPEG audio test data in memory: frames with chosen header bits, the tags that may
// surround them, and RIFF files around finished audio. StreamBuilder's methods append to one byte
// vector and return the builder, so the order of the chained calls is the order in the stream.
// Several sizes can be overridden to produce files whose size fields disagree with their content.
// TempDir puts such bytes on disk and removes its folder when it goes away.
void PutText(ByteVector& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

void PutLittleEndian16(ByteVector& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

} // namespace

// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void PutLittleEndian32(ByteVector& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Packs the four header bytes by shifting, without masking, so each field must fit its width: an
// emphasis of 4 would set the original bit. For MPEG-1, layer 3, no CRC, the second byte is 0xE0 |
// 3 << 3 | 1 << 1 | 1 = 0xFB.
FrameHeader::Bytes MakeHeader(const FrameSpec& spec) {
    int versionBits = 0; // 00 MPEG-2.5, 10 MPEG-2, 11 MPEG-1
    if (spec.version == MpegVersion::Mpeg1) {
        versionBits = 3;
    } else if (spec.version == MpegVersion::Mpeg2) {
        versionBits = 2;
    }
    // Layers count backwards in the header: 1, 2, 3 become 3, 2, 1. Layer 0 yields the reserved
    // value 0, for headers that are meant to be invalid.
    const int layerBits = spec.layer == 0 ? 0 : 4 - spec.layer;
    // The bit is inverted: 0 says that a CRC is present.
    const int protectionBit = spec.crc ? 0 : 1;
    return {
        0xFF,
        static_cast<uint8_t>(0xE0 | (versionBits << 3) | (layerBits << 1) | protectionBit),
        static_cast<uint8_t>((spec.bitrateIndex << 4) | (spec.rateIndex << 2) |
                             ((spec.padding ? 1 : 0) << 1) | spec.privateBit),
        static_cast<uint8_t>((spec.channelMode << 6) | (spec.copyright << 3) |
                             (spec.original << 2) | spec.emphasis),
    };
}

ByteVector MakeFrame(const FrameSpec& spec) {
    const FrameHeader::Bytes header = MakeHeader(spec);
    // A given length wins over the computed one. It is required where the header yields less than
    // the four header bytes, or the check below throws.
    const int32_t length = spec.length ? *spec.length : FrameHeader::FrameLength(header);
    if (length < 4) {
        throw std::invalid_argument("frame length must be given for this header");
    }
    ByteVector frame(header.begin(), header.end());
    for (int32_t i = 4; i < length; ++i) {
        // The filler runs from 0x20 to 0x5F and never holds 0xFF, so no false frame sync can start
        // inside a frame.
        frame.push_back(static_cast<uint8_t>(0x20 + i % 64));
    }
    return frame;
}

StreamBuilder& StreamBuilder::Frames(const FrameSpec& spec, int count) {
    const ByteVector frame = MakeFrame(spec);
    for (int i = 0; i < count; ++i) {
        Raw(frame);
    }
    return *this;
}

StreamBuilder& StreamBuilder::Id3v2(int32_t tagSize) {
    PutText(bytes_, "ID3");
    bytes_.insert(bytes_.end(), {4, 0, 0});
    // The size is stored in four bytes of seven bits each, highest first: 300 becomes 0, 0, 2, 44,
    // as 2 * 128 + 44 = 300. It leaves out the ten header bytes.
    for (int shift = 21; shift >= 0; shift -= 7) {
        bytes_.push_back(static_cast<uint8_t>((tagSize >> shift) & 0x7F));
    }
    bytes_.insert(bytes_.end(), static_cast<size_t>(tagSize), 0);
    return *this;
}

StreamBuilder& StreamBuilder::Id3v1() {
    ByteVector tag(128, ' ');
    tag[0] = 'T';
    tag[1] = 'A';
    tag[2] = 'G';
    tag[127] = 12; // genre
    return Raw(tag);
}

StreamBuilder& StreamBuilder::Lyrics3(int32_t contentSize, const std::string& digits) {
    ByteVector block;
    PutText(block, "LYRICSBEGIN");
    // contentSize includes the 11 bytes of LYRICSBEGIN, so a smaller value would cut that word.
    // For 20, nine filler bytes follow it, and the block ends up 20 + 6 + 9 = 35 bytes long.
    block.resize(static_cast<size_t>(contentSize), 'l');
    std::string size = digits;
    if (size.empty()) {
        char text[16];
        std::snprintf(text, sizeof text, "%06d", contentSize);
        size = text;
    }
    PutText(block, size);
    PutText(block, "LYRICS200");
    return Raw(block);
}

StreamBuilder& StreamBuilder::Ape(const ByteVector& items, bool header) {
    constexpr uint32_t kHasHeader = 1U << 31;
    constexpr uint32_t kIsHeader = 1U << 29;
    // Writes the 32 bytes that serve as header or footer, told apart by kIsHeader. The size counts
    // the items and the footer but not the header: 10 bytes of items give 42 in both.
    auto part = [&](uint32_t flags) {
        PutText(bytes_, "APETAGEX");
        PutLittleEndian32(bytes_, 2000);
        PutLittleEndian32(bytes_, static_cast<uint32_t>(items.size() + 32));
        PutLittleEndian32(bytes_, 1);
        PutLittleEndian32(bytes_, flags | (header ? kHasHeader : 0));
        bytes_.insert(bytes_.end(), 8, 0);
    };
    if (header) {
        part(kIsHeader);
    }
    Raw(items);
    part(0);
    return *this;
}

StreamBuilder& StreamBuilder::Raw(const ByteVector& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

StreamBuilder& StreamBuilder::Text(const std::string& text) {
    PutText(bytes_, text);
    return *this;
}

ByteVector WaveFile(const ByteVector& audio, const WaveLayout& layout) {
    const uint32_t factSize = layout.factContent ? 8 + *layout.factContent : 0;
    // Everything after the first eight bytes: WAVE, the fmt chunk, the optional fact chunk and the
    // data chunk. With 100 bytes of audio and no extras it is 4 + 8 + 18 + 8 + 100 = 138.
    const uint32_t riffSize =
        4 + 8 + 18 + layout.extraSize + factSize + 8 + static_cast<uint32_t>(audio.size());
    ByteVector out;
    PutText(out, "RIFF");
    PutLittleEndian32(out, riffSize);
    PutText(out, "WAVEfmt ");
    PutLittleEndian32(out, 18u + layout.extraSize);
    PutLittleEndian16(out, layout.formatTag);
    PutLittleEndian16(out, 2);     // channels
    PutLittleEndian32(out, 44100); // sampling rate
    PutLittleEndian32(out, 16000); // bytes per second
    PutLittleEndian16(out, 1);     // block alignment
    PutLittleEndian16(out, 0);     // bits per sample
    PutLittleEndian16(out, layout.extraSize);
    out.insert(out.end(), layout.extraSize, 0x01);
    if (layout.factContent) {
        PutText(out, "fact");
        PutLittleEndian32(out, *layout.factContent);
        out.insert(out.end(), *layout.factContent, 0x02);
    }
    PutText(out, "data");
    // An override changes only this field; the RIFF size above still follows the real audio.
    PutLittleEndian32(out,
                      layout.dataSize ? *layout.dataSize : static_cast<uint32_t>(audio.size()));
    out.insert(out.end(), audio.begin(), audio.end());
    return out;
}

ByteVector Rmp3File(const ByteVector& audio, std::optional<uint32_t> dataSize) {
    ByteVector out;
    PutText(out, "RIFF");
    // The 12 stands for RMP3, data and the data size, four bytes each.
    PutLittleEndian32(out, 12 + static_cast<uint32_t>(audio.size()));
    PutText(out, "RMP3data");
    PutLittleEndian32(out, dataSize ? *dataSize : static_cast<uint32_t>(audio.size()));
    out.insert(out.end(), audio.begin(), audio.end());
    return out;
}

TempDir::TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "velmora-XXXXXX";
    std::string pattern = base.string();
    // mkdtemp replaces the six X characters in place, so it needs a writable string, which
    // afterwards holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the test program.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Path(const std::string& name) const {
    return path_ + "/" + name;
}

std::string TempDir::Write(const std::string& name, const ByteVector& bytes) const {
    const std::string path = Path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // One check is enough for a failed open too, since the stream then stays in the failed state
    // through the write.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

ByteVector ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FrameSpec WithFlags(int privateBit, int original, int copyright, int emphasis) {
    FrameSpec spec;
    spec.privateBit = privateBit;
    spec.original = original;
    spec.copyright = copyright;
    spec.emphasis = emphasis;
    return spec;
}

} // namespace testsupport

} // namespace velmora
