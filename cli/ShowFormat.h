// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/FrameHeader.h"
#include "engine/TagFrame.h"

namespace velmora {

// What a format can tell of one file.
struct ShownFile {
    std::string path;
    FrameHeader::Bytes seen;  // the header whose flags players show
    FrameHeader::Bytes first; // the first frame's header
    TagFrameKind tagFrame = TagFrameKind::None;
};

// A show --format text: literal text, the escapes \n, \t, \0 and \\, and
// codes that stand for a field of the file: %f the path as the text lines
// print it (quoted when it holds a control character), %F its exact bytes,
// %p %o %c %e the private, original, copyright and emphasis flags players
// see and %P %O %C %E those of the first frame, %v the MPEG version, %L the
// layer, %r the bitrate in kbit/s, %q and %Q the sampling rate in kHz and Hz,
// %t the tag frame, %% a percent sign. Nothing is added, not even a line end.
class ShowFormat {
  public:
    // None, with what is wrong in error, when text holds a code or escape
    // that is not one of the above.
    static std::optional<ShowFormat> Parse(const std::string& text, std::string& error);

    std::string Render(const ShownFile& file) const;

  private:
    // Literal text (code 0), or the code letter of a field.
    struct Piece {
        char code = 0;
        std::string text;
    };
    std::vector<Piece> pieces_;
};

} // namespace velmora
