// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "batch/FileRewrite.h"
#include "cli/FileReport.h"

namespace velmora {

class FoundFiles;

// Which files a run skips rather than fails: files that only a folder search
// found and that the engine refuses as not MPEG audio (a PCM WAVE file, a
// text file named .mp3). A file named on the command line or in a list was
// asked for and fails; with strict, every such file fails.
class SkipRule {
  public:
    SkipRule() = default; // skips nothing
    // found must outlive the rule.
    SkipRule(const FoundFiles& found, bool strict);

    // The report of a file that could not be worked on: "PATH: skipped
    // (WHY)" on standard output, JSON result "skipped", counted as
    // "skipped"; otherwise the failure FailureReport makes. quiet leaves the
    // skipped line out; its JSON line stays.
    FileReport Report(const std::string& path, const RewriteResult& result, bool json,
                      bool quiet) const;

  private:
    const FoundFiles* found_ = nullptr; // null: nothing is skipped
};

} // namespace velmora
