// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/FrameHeader.h"

namespace velmora {

// The four flags of a header and its format, as show and check print them.

// "private No, original Yes, copyright No, emphasis None"
std::string FlagsText(const FrameHeader::Bytes& h);
// {"private": 0, "original": 1, "copyright": 0, "emphasis": 0}
nlohmann::ordered_json FlagsJson(const FrameHeader::Bytes& h);
// "MPEG-1 Layer III, 128 kbit/s, 44100 Hz"
std::string FormatText(const FrameHeader::Bytes& h);
// "1", "2" or "2.5"
const char* VersionName(const FrameHeader::Bytes& h);

} // namespace velmora
