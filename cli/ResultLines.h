// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The per-file lines that show and set print, in text or as JSON.

// "PATH: MESSAGE (code N)", or "PATH: MESSAGE" when the engine did not run.
std::string FailureText(const std::string& path, const std::string& message,
                        std::optional<int32_t> errorCode);

// The keys every JSON line starts with: path, ok, error and error_code.
nlohmann::ordered_json ResultJson(const std::string& path, const std::string& message,
                                  std::optional<int32_t> errorCode);

// One object on one line. Paths are bytes and may not be valid UTF-8: such
// bytes become U+FFFD rather than ending the run.
void WriteJsonLine(std::ostream& out, const nlohmann::ordered_json& line);
