// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/FrameAudit.h"

namespace velmora {

// Where each fault of a stream is, as check -v lists it and as its JSON
// faults array holds it.

// "frames 3-5 (0:00.052, byte 1251): original No; most frames: original Yes"
std::string FaultText(const StreamFault& fault, const FrameAudit& audit);
// {"kind": "mixed_flags", "frame": 3, "last_frame": 5, "time": 0.052, "offset": 1251,
//  "bytes": 0, "flags": {...}}
nlohmann::ordered_json FaultJson(const StreamFault& fault);
// Adds "gaps", the first kMostFaults gaps ({"offset": 83400, "bytes": 96}),
// and "gaps_more", how many more there are.
void AddGapsJson(nlohmann::ordered_json& line, const std::vector<StreamGap>& gaps);

} // namespace velmora
