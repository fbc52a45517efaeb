// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/ByteImage.h"
#include "engine/FrameHeader.h"
#include "engine/LameTag.h"

// The audio header engine: one audio file held whole in memory, where its MPEG
// audio starts, its first frame header with pending flag changes, and the writes
// of those changes into the first or every frame header.
//
// Failures are results: every operation that can fail returns false and leaves
// the reason in ErrorCode() (see engine/ErrorCodes.h).
class AudioFile {
  public:
    AudioFile() = default;
    ~AudioFile() = default;
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    bool LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path);
    void ReleaseImage();

    bool LocateFirstFrame();
    bool ReadHeader();

    bool SetPrivate(int32_t value);
    bool SetOriginal(int32_t value);
    bool SetCopyright(int32_t value);
    bool SetEmphasis(int32_t value);
    void ClearPendingFlags();

    bool WriteFirstHeader();
    bool WriteAllHeaders();

    // Length in bytes of the frame whose header is h; 0 (and ErrorCode set)
    // when the sampling rate or bitrate is not valid.
    int32_t GetFrameLength(const std::array<uint8_t, 4>& h);

    int32_t ErrorCode() const { return errorCode_; }
    const std::array<uint8_t, 4>& Header() const { return header_; }
    int32_t FoundBits() const { return foundBits_; }
    int32_t FirstFrameOffset() const { return firstFrameOffset_; }
    int32_t AudioLength() const { return audioLength_; }

    bool PrivateChanged() const { return privateChanged_; }
    bool OriginalChanged() const { return originalChanged_; }
    bool CopyrightChanged() const { return copyrightChanged_; }
    bool EmphasisChanged() const { return emphasisChanged_; }

    bool HasImage() const { return image_.has_value(); }
    // The loaded bytes, empty without an image; for readers such as the
    // command-line tool that look past the first header.
    std::span<const uint8_t> ImageBytes() const;

  private:
    bool Fail(int32_t code);
    // Reads exactly the array's size at the cursor; false when fewer bytes lie there.
    template <size_t N> bool ReadExact(std::array<uint8_t, N>& destination);
    bool ReadLittleEndian16(uint16_t& value);
    bool ReadLittleEndian32(int32_t& value);

    // The locating steps, in their order.
    void StepOverTrailingTags(int32_t imageSize);
    bool StepOverRiff();
    void StepOverId3v2();

    bool SetFlag(int32_t value, int32_t highest, int32_t failure, FrameHeader::Field field,
                 bool& marker);
    // Copies the fields whose markers are set from Header into h.
    void ApplyPendingFlags(FrameHeader::Bytes& h) const;

    FrameHeader::Bytes HeaderAt(int32_t offset) const;
    // Every header write goes through here: the old bytes are at hand, so
    // whatever depends on a header (checksums) can be kept in step.
    void PutHeader(int32_t offset, const FrameHeader::Bytes& newHeader);
    // Writes a big-endian 16-bit checksum field.
    void PutCrcField(int32_t offset, uint16_t value);
    // Writes the LAME tag's checksum fields that the write operation kept valid.
    void FinishLameTag();
    // Where the audio region ends, within the image.
    int32_t AudioEnd() const;
    // The bytes from offset to AudioEnd().
    std::span<const uint8_t> AudioFrom(int32_t offset) const;

    std::optional<ByteImage> image_;
    int32_t foundBits_ = 0;
    int32_t firstFrameOffset_ = 0;
    int32_t audioLength_ = 0;
    bool privateChanged_ = false;
    bool originalChanged_ = false;
    bool copyrightChanged_ = false;
    bool emphasisChanged_ = false;
    int32_t errorCode_ = 0;
    std::array<uint8_t, 4> header_{};
    LameTag::Keeper lameTag_;
};
