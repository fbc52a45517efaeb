// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SkipRule.h"

#include "batch/FoundFiles.h"
#include "cli/FailureText.h"
#include "cli/PathText.h"
#include "cli/ResultLines.h"

namespace velmora {

// Decides whether a file that could not be worked on counts as skipped or failed; strict is kept
// as a null found_, so Report handles it like a rule that skips nothing.
SkipRule::SkipRule(const FoundFiles& found, bool strict) : found_(strict ? nullptr : &found) {}

FileReport SkipRule::Report(const std::string& path, const RewriteResult& result, bool json,
                            bool quiet) const {
    const std::string why = FailureText(result);
    // Skipping needs both an unsupported file and a path in the found list. The null test must
    // come before Find.
    if (result.outcome != RewriteOutcome::NotSupported || found_ == nullptr ||
        found_->Find(path) == nullptr) {
        return FailureReport(path, why, result.errorCode, json);
    }
    FileReport report;
    report.tally = "skipped";
    if (json) {
        nlohmann::ordered_json line = ResultJson(path, {}, std::nullopt);
        line["result"] = "skipped";
        line["reason"] = why;
        report.out = JsonLine(line);
    } else if (!quiet) {
        report.out = PathForText(path) + ": skipped (" + why + ")\n";
    }
    return report;
}

} // namespace velmora
