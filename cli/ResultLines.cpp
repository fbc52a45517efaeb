// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ResultLines.h"

#include "cli/PathText.h"

namespace velmora {

// Builds the lines that report one file's result. ResultJson makes the common JSON keys, JsonLine
// turns an object into a line, and FailureReport joins these with ErrorLine into a report.
nlohmann::ordered_json ResultJson(const std::string& path, const std::string& error,
                                  std::optional<int32_t> errorCode) {
    nlohmann::ordered_json line;
    PutPath(line, path);
    line["ok"] = error.empty();
    // An empty error means success, and a default JSON value is null, so the key stays present as
    // null.
    line["error"] = error.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(error);
    line["error_code"] = errorCode ? nlohmann::ordered_json(*errorCode) : nlohmann::ordered_json();
    return line;
}

std::string JsonLine(const nlohmann::ordered_json& line) {
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

std::string ErrorLine(const std::string& path, const std::string& text) {
    return "velmora-cli: " + PathForText(path) + ": " + text + '\n';
}

FileReport FailureReport(const std::string& path, const std::string& text,
                         std::optional<int32_t> errorCode, bool json) {
    FileReport report;
    report.failed = true;
    report.tally = "failed";
    report.err = ErrorLine(path, text);
    if (json) {
        // The text must not be empty here, or ResultJson would say ok.
        report.out = JsonLine(ResultJson(path, text, errorCode));
    }
    return report;
}

} // namespace velmora
