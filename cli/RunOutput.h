// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "cli/FileReport.h"

namespace velmora {

// Where a run's reports go: results to standard output, errors, progress and
// the summary to standard error. Progress shows only to a person watching:
// several files, standard error a terminal, not quiet.
class RunOutput {
  public:
    RunOutput(std::ostream& out, std::ostream& err, size_t total, bool quiet);
    ~RunOutput();
    RunOutput(const RunOutput&) = delete;
    RunOutput& operator=(const RunOutput&) = delete;

    // Before a file is worked on: the progress line names it.
    void Working(size_t done, const std::string& path);
    // A report whose reader has gone (a closed pipe) stops the run as
    // SIGPIPE would, but between files: StopSignals then tells SIGPIPE.
    void Emit(const FileReport& report);
    // "velmora-cli: 5 files: 3 changed, 1 unchanged, 1 failed" on standard
    // error after a run over several files, the words in the order given;
    // words no file was counted under are left out, but for "failed".
    void Summary(const std::vector<std::string>& words);
    // In place of the summary when a signal stopped the run: how far it came,
    // "velmora-cli: interrupted; 3 of 12 files done". Nothing when the
    // reader of the results went away: the user ended the run that way.
    void Interrupted();
    // Exit status: 1 when a file failed.
    int Status() const { return failures_ > 0 ? 1 : 0; }

  private:
    void ClearProgress();

    std::ostream& out_;
    std::ostream& err_;
    size_t total_;
    bool quiet_;
    bool progress_;
    size_t columns_ = 80;
    size_t failures_ = 0;
    size_t emitted_ = 0;
    bool readerGone_ = false;
    std::map<std::string, size_t> tallies_;
};

} // namespace velmora
