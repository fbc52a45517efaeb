// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace velmora {

// The LAME extension of an "Info" or "Xing" tag in the first frame carries two
// CRC-16/ARC fields (big-endian): the music CRC over the frames that follow
// the tag frame, and the tag CRC over the tag frame's bytes up to the tag CRC
// field. A header write keeps each of them valid if it was valid before.
// Only the tag frame's bytes are ever read: the music CRC follows the change.
namespace LameTag {

// Where the fields of a LAME extension lie, all absolute offsets in the image.
struct Layout {
    int32_t frameOffset = 0;    // the tag frame
    int32_t musicCrcOffset = 0; // 2 bytes
    int32_t tagCrcOffset = 0;   // 2 bytes; the tag CRC covers frameOffset up to here
    int32_t musicStart = 0;     // the first byte after the tag frame
    int32_t musicEnd = 0;       // exclusive; 0 when the music length does not fit the image
};

// The extension of the tag in the frame at frameOffset, when the frame holds
// an "Info" or "Xing" tag whose extension lies inside the frame and before
// audioEnd, and whose encoder text opens with printable characters.
std::optional<Layout> Find(std::span<const uint8_t> image, int32_t frameOffset, int32_t audioEnd);

uint16_t TagCrc(std::span<const uint8_t> image, const Layout& layout);
// One pass over the music; for an audit, never for a write.
uint16_t MusicCrc(std::span<const uint8_t> image, const Layout& layout);
uint16_t StoredField(std::span<const uint8_t> image, int32_t offset);

// A 16-bit big-endian field to write.
struct FieldWrite {
    int32_t offset = 0;
    uint16_t value = 0;
};

// Follows one header write operation: Begin before it, NoteChange for every
// byte range it changes, Finish after it.
class Keeper {
  public:
    // Finds the extension in the first frame and notes whether its tag CRC holds.
    void Begin(std::span<const uint8_t> image, int32_t firstFrameOffset, int32_t audioEnd);

    // The bytes at offset changed from before to after. Changes must come in
    // increasing order of offset; one that does not leaves the music CRC alone.
    void NoteChange(int32_t offset, std::span<const uint8_t> before,
                    std::span<const uint8_t> after);

    // The CRC fields to write into the image, which holds every change noted:
    // the music CRC moved by the change of the music (valid stays valid, wrong
    // stays as wrong), then the tag CRC when it was valid before and its bytes
    // changed. Ends the operation.
    struct Writes {
        std::optional<FieldWrite> music;
        std::optional<FieldWrite> tag;
    };
    Writes Finish(std::span<const uint8_t> image);

  private:
    // Moves the change register over zero bytes up to offset.
    void AdvanceTo(int32_t offset);

    std::optional<Layout> layout_;
    bool tagCrcValid_ = false;
    bool musicChanged_ = false;
    bool outOfOrder_ = false;
    // CRC (initial value 0) of the XOR of old and new music bytes, over the
    // music from its start up to position_.
    uint16_t change_ = 0;
    int32_t position_ = 0;
    // Zero-byte factors by distance, as frames of a stream repeat their lengths.
    struct CachedFactor {
        int32_t distance = -1;
        uint16_t factor = 0;
    };
    std::array<CachedFactor, 64> factors_{};
};

} // namespace LameTag

} // namespace velmora
