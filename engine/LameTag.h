// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/ArcCrcChange.h"
#include "engine/FrameHeader.h"

namespace velmora {

// The LAME extension of an "Info" or "Xing" tag in the first frame carries two
// CRC-16/ARC fields (big-endian): the music CRC over the frames that follow
// the tag frame, and the tag CRC over the tag frame's bytes up to the tag CRC
// field. A header write keeps each of them valid if it was valid before.
// Normally only the tag frame's bytes are read: the music CRC follows the change.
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

// Follows one header write operation: Begin before it, NoteHeader for every
// frame header it visits and NoteChange for every byte range it changes, both
// in increasing order of offset, Finish after it.
class Keeper {
  public:
    // Finds the extension in the first frame and notes how its tag CRC stands.
    void Begin(std::span<const uint8_t> image, int32_t firstFrameOffset, int32_t audioEnd);

    // Whether Begin found a LAME extension to follow.
    bool Following() const { return layout_.has_value(); }
    // The end of the music its music CRC covers; 0 when that is not known.
    int32_t MusicEnd() const { return layout_ ? layout_->musicEnd : 0; }

    // The header at offset as it was before the operation; protectedFrame
    // holds the frame's bytes when it carries a CRC, and is empty otherwise.
    void NoteHeader(int32_t offset, const FrameHeader::Bytes& oldHeader,
                    std::span<const uint8_t> protectedFrame);

    // The bytes at offset changed from before to after. A change out of order
    // leaves the music CRC alone.
    void NoteChange(int32_t offset, std::span<const uint8_t> before,
                    std::span<const uint8_t> after);

    // The CRC fields to write into the image, which holds every change noted.
    // The music CRC moves by the change of the music (valid stays valid, wrong
    // stays as wrong) without another pass over it. Only when the headers'
    // flags did not all agree with the tag frame's, which is what a rewrite
    // cut short leaves, is the music read once: a music CRC that matches the
    // music as it was, as it will be, or with every header's flags as the tag
    // frame's, ends valid, so that running the rewrite again completes it.
    // The tag CRC is renewed when it was valid, but perhaps for the header's
    // flag bits or a music CRC the operation is completing. Ends the operation.
    struct Writes {
        std::optional<FieldWrite> music;
        std::optional<FieldWrite> tag;
    };
    Writes Finish(std::span<const uint8_t> image);

  private:
    // Whether the tag CRC held for the tag frame as it was at Begin, with the
    // header's flag bits perhaps changed and the music CRC field holding one
    // of musicFields.
    bool TagCrcHeld(std::span<const uint16_t> musicFields) const;

    std::optional<Layout> layout_;
    // The stored tag CRC XORed with the CRC of the tag frame at Begin.
    uint16_t tagCrcError_ = 0;
    uint16_t musicFieldAtBegin_ = 0;
    std::optional<FrameHeader::Bytes> tagHeader_;
    // Bits the tag frame's own CRC covers; 0 when it has none.
    int32_t tagFrameCrcBits_ = 0;
    bool mixedFlags_ = false;
    bool outOfOrder_ = false;
    bool uniformOutOfOrder_ = false;
    // The music now against the music before the operation, and against the
    // music with every header's flags as the tag frame's.
    ArcCrcChange change_;
    ArcCrcChange toUniform_;
};

} // namespace LameTag

} // namespace velmora
