// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "batch/FileRewrite.h"
#include "cli/FileReport.h"
#include "engine/FlagRuns.h"

namespace velmora {

class AudioFile;
class RunJournal;
class SkipRule;

// How set treats each file.
struct UpdateOptions {
    RewriteChoices choices;
    bool dryRun = false;
    bool json = false;
    bool verbose = false;
    bool quiet = false;
    RunJournal* journal = nullptr;  // none: nothing recorded for undo
    const SkipRule* skip = nullptr; // none: a file that is not MPEG audio fails
};

// The packed mask and values of the flags the choices switch on.
AskedFlags AskedOf(const RewriteChoices& choices);

// Sets the chosen flags in one file: reads it, works out which frame headers
// would change, and writes only when one would (a file that already holds
// the asked flags is reported unchanged and not touched). Before writing it
// records the old flags in the journal. The report's tally is "changed",
// "unchanged", "would change" (a dry run), "skipped" or "failed".
class FileUpdate {
  public:
    explicit FileUpdate(const UpdateOptions& options) : options_(options) {}
    FileReport Run(AudioFile& engine, const std::string& path) const;

  private:
    FileReport Failure(const std::string& path, const RewriteResult& result) const;
    FileReport Failure(const std::string& path, const std::string& text,
                       std::optional<int32_t> errorCode) const;

    const UpdateOptions& options_;
};

} // namespace velmora
