// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/FileReport.h"

namespace velmora {

// The per-file lines the commands print, in text or as JSON.

// The keys every JSON line starts with: path (and path_bytes when the name is
// not UTF-8), ok, error and error_code.
nlohmann::ordered_json ResultJson(const std::string& path, const std::string& error,
                                  std::optional<int32_t> errorCode);

// One object on one line. Bytes of a name that are not UTF-8 become U+FFFD
// rather than ending the run; path_bytes keeps the name exactly.
std::string JsonLine(const nlohmann::ordered_json& line);

// "velmora-cli: PATH: TEXT", the path quoted when it holds a line end.
std::string ErrorLine(const std::string& path, const std::string& text);

// A failed file: the error line on standard error and, with json, its JSON
// line with ok false on standard output. Counted as "failed".
FileReport FailureReport(const std::string& path, const std::string& text,
                         std::optional<int32_t> errorCode, bool json);

} // namespace velmora
