// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace velmora {

// A point in time as a person writes it, in seconds since the epoch: a date
// (2025-03-01, local midnight), a date and time (2025-03-01 14:30,
// 2025-03-01T14:30:15, local time), either with a zone as ISO 8601 writes it
// (Z, +01, +0100, +01:00), or a time of today (14:30, 14:30:15, local time).
// Seconds may carry a fraction, which is dropped. None when text is none of
// these or names no real date or time.
std::optional<std::time_t> ParseTime(const std::string& text, std::time_t now);

} // namespace velmora
