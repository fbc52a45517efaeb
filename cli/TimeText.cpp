// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TimeText.h"

#include <regex>

namespace velmora {

namespace {

// Turns a written date or time into epoch seconds. ParseTime matches the text against two patterns
// and reads the groups through Number, where an absent group counts as 0, so a bare date means
// midnight. SecondsOf then converts the fields and refuses dates the calendar lacks. A numeric
// zone is applied last, to a result first computed as UTC.
int Number(const std::ssub_match& match) {
    return match.matched ? std::stoi(match.str()) : 0;
}

// The seconds of a broken-down time, local or in UTC; none when the time
// does not exist (February 30, 25:00), which the conversion would move on.
std::optional<std::time_t> SecondsOf(std::tm fields, bool utc) {
    std::tm converted = fields;
    // Lets mktime work out whether summer time applies at that date.
    converted.tm_isdst = -1;
    const std::time_t seconds = utc ? ::timegm(&converted) : std::mktime(&converted);
    // The conversion moves an impossible date on, which shows as changed fields: 2025-02-30 comes
    // back as March 2.
    if (seconds == -1 || converted.tm_year != fields.tm_year || converted.tm_mon != fields.tm_mon ||
        converted.tm_mday != fields.tm_mday || converted.tm_min != fields.tm_min) {
        return std::nullopt;
    }
    return seconds;
}

} // namespace

std::optional<std::time_t> ParseTime(const std::string& text, std::time_t now) {
    static const std::regex kDateTime(
        R"((\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?)"
        R"((Z|([+-])(\d{2})(?::?(\d{2}))?)?)?)");
    static const std::regex kTimeOfDay(R"((\d{2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?)");
    std::smatch match;
    std::tm fields{};
    if (std::regex_match(text, match, kTimeOfDay)) {
        ::localtime_r(&now, &fields);
        fields.tm_hour = Number(match[1]);
        fields.tm_min = Number(match[2]);
        fields.tm_sec = Number(match[3]);
    } else if (std::regex_match(text, match, kDateTime)) {
        // A tm counts years from 1900 and months from 0, so 2025-03 is stored as 125 and 2.
        fields.tm_year = Number(match[1]) - 1900;
        fields.tm_mon = Number(match[2]) - 1;
        fields.tm_mday = Number(match[3]);
        fields.tm_hour = Number(match[4]);
        fields.tm_min = Number(match[5]);
        fields.tm_sec = Number(match[6]);
    } else {
        return std::nullopt;
    }
    if (fields.tm_hour > 23 || fields.tm_min > 59 || fields.tm_sec > 59) {
        return std::nullopt;
    }
    // The time-of-day pattern has only three groups, so the size is checked before group 7, the
    // zone, is used.
    const bool zoned = match.size() > 7 && match[7].matched;
    std::optional<std::time_t> seconds = SecondsOf(fields, zoned);
    if (seconds && zoned && match[8].matched) {
        const int hours = Number(match[9]);
        const int minutes = Number(match[10]);
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        // Local time east of UTC is ahead, so a plus sign is subtracted: 14:30+01:00 is 13:30 UTC.
        // Z has no sign group and needs no shift.
        const std::time_t offset = std::time_t{hours} * 3600 + std::time_t{minutes} * 60;
        *seconds += match[8].str() == "+" ? -offset : offset;
    }
    return seconds;
}

} // namespace velmora
