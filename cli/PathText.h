// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace velmora {

// Paths are bytes: they may hold a line end or bytes that are not UTF-8.

// The path for a text line: as it is when it holds no control character;
// otherwise quoted as the shell reads it back, $'...' with \n, \t, \xHH, \'
// and \\ escapes, so that one result stays one line.
std::string PathForText(const std::string& path);

// True when text is valid UTF-8.
bool IsUtf8(const std::string& text);

// Standard base64 of the bytes.
std::string Base64(const std::string& bytes);
// The bytes of standard base64 text; none when it is not base64.
std::optional<std::string> FromBase64(const std::string& text);

// Puts the path into line under "path": as it is when valid UTF-8; otherwise
// with U+FFFD for the stray bytes, and the exact bytes under "path_bytes" in
// base64, so that a script can still reach the file.
void PutPath(nlohmann::ordered_json& line, const std::string& path);

// The path a JSON object names: "path_bytes" when present, else "path".
std::optional<std::string> PathOf(const nlohmann::json& object);

} // namespace velmora
