// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ResultLines.h"

#include <ostream>

std::string FailureText(const std::string& path, const std::string& message,
                        std::optional<int32_t> errorCode) {
    std::string text = path + ": " + message;
    if (errorCode) {
        text += " (code " + std::to_string(*errorCode) + ")";
    }
    return text;
}

nlohmann::ordered_json ResultJson(const std::string& path, const std::string& message,
                                  std::optional<int32_t> errorCode) {
    nlohmann::ordered_json line;
    line["path"] = path;
    line["ok"] = message.empty();
    line["error"] = message.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(message);
    line["error_code"] = errorCode ? nlohmann::ordered_json(*errorCode) : nlohmann::ordered_json();
    return line;
}

void WriteJsonLine(std::ostream& out, const nlohmann::ordered_json& line) {
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}
