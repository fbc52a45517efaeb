// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SkipRule.h"

#include "cli/FailureText.h"
#include "cli/PathText.h"
#include "cli/ResultLines.h"

#include <utility>

namespace velmora {

SkipRule::SkipRule(std::unordered_set<std::string> foundOnly, bool strict) {
    if (!strict) {
        skippable_ = std::move(foundOnly);
    }
}

FileReport SkipRule::Report(const std::string& path, const RewriteResult& result, bool json,
                            bool quiet) const {
    const std::string why = FailureText(result);
    if (result.outcome != RewriteOutcome::NotSupported || !skippable_.contains(path)) {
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
