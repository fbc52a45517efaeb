// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/FileRewrite.h"
#include "cli/FileIdentity.h"
#include "cli/FileReport.h"
#include "engine/FlagRuns.h"
#include "engine/FrameWalk.h"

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
    RunJournal* journal = nullptr;     // none: nothing recorded for undo
    const FoundFiles* found = nullptr; // files a folder search found
    const SkipRule* skip = nullptr;    // none: a file that is not MPEG audio fails
};

// The packed mask and values of the flags the choices switch on.
AskedFlags AskedOf(const RewriteChoices& choices);

// What planning one file found: a final report, or a file to write with what
// its journal record holds.
struct PlannedUpdate {
    FileReport report; // final unless write
    bool write = false;
    std::string recordPath; // the path as the journal records it: absolute
    FileIdentity loaded;    // the file as loaded, from the descriptor the write uses
    std::vector<FlagRun> oldFlags;
    int64_t frames = 0;          // frame headers that change
    int64_t checksums = 0;       // checksum fields that change: frame CRCs, LAME tag CRCs
    std::vector<StreamGap> gaps; // what the write stepped over
};

// Sets the chosen flags in one file, in two steps so that the journal records
// of several files can reach the disk together between them. Plan reads the
// file and works out in the engine's image which frame headers would change:
// a file that already holds the asked flags is reported unchanged and is not
// written at all, nor is anything in a dry run. Save writes a planned file
// from the engine that planned it, once its record is on the disk (the file
// must still be as planned), and records what the write left. The
// report's tally is "changed", "unchanged", "would change" (a dry run),
// "skipped" or "failed".
class FileUpdate {
  public:
    explicit FileUpdate(const UpdateOptions& options) : options_(options) {}
    PlannedUpdate Plan(AudioFile& engine, const std::string& path) const;
    // record is the file's journal record, none without a journal.
    FileReport Save(AudioFile& engine, const std::string& path, const PlannedUpdate& plan,
                    std::optional<int64_t> record) const;
    // Save from the engine that planned the file and held its image since;
    // a file found changed since then is planned again (ReadAgainAndSave).
    FileReport SaveHeld(AudioFile& engine, const std::string& path, const PlannedUpdate& plan,
                        std::optional<int64_t> record) const;
    // Save for an engine that no longer holds the planned file: it is read
    // and planned again, and written only when still as planned. Cheaper
    // than holding the image where planning read only a few blocks.
    FileReport ReadAgainAndSave(AudioFile& engine, const std::string& path,
                                const PlannedUpdate& plan, std::optional<int64_t> record) const;
    FileReport Failure(const std::string& path, const std::string& text,
                       std::optional<int32_t> errorCode) const;

  private:
    FileReport Failure(const std::string& path, const RewriteResult& result) const;
    // Records what the save left, and reports it.
    FileReport Saved(const AudioFile& engine, const std::string& path, const PlannedUpdate& plan,
                     std::optional<int64_t> record, const RewriteResult& result) const;
    FileReport Done(const std::string& path, const std::string& tally,
                    const PlannedUpdate& plan) const;

    const UpdateOptions& options_;
};

} // namespace velmora
