// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RunOutput.h"

#include "platform/PathNames.h"
#include "platform/StopSignals.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ostream>

namespace velmora {

namespace {

// Straight to the terminal, past the buffered streams.
void WriteTerminal(const std::string& text) {
    // Best effort: a terminal that has gone away costs the progress only.
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
}

} // namespace

// Progress needs more than one file and standard error on a terminal. When progress_ is false,
// Working and ClearProgress write nothing, so the other methods can call ClearProgress without
// asking first.
RunOutput::RunOutput(std::ostream& out, std::ostream& err, size_t total, bool quiet)
    : out_(out), err_(err), total_(total), quiet_(quiet),
      progress_(!quiet && total > 1 && ::isatty(STDERR_FILENO) == 1) {
    winsize size{};
    // When the terminal gives no size or a width of 0, columns_ keeps its default of 80. It is
    // thus at least 1, and columns_ - 1 in Working cannot wrap around.
    if (progress_ && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        columns_ = size.ws_col;
    }
}

RunOutput::~RunOutput() {
    ClearProgress();
}

void RunOutput::Working(size_t done, const std::string& path) {
    if (!progress_) {
        return;
    }
    std::string text = std::to_string(done) + "/" + std::to_string(total_) + " done, ";
    for (char c : NameOfFile(path)) {
        // A line break or escape byte in a name would move the cursor and spoil the redraw. The
        // cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and turning
        // into question marks.
        text += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
    // A line that wraps could not be redrawn in place.
    if (text.size() >= columns_) {
        // The length is counted in bytes: at 80 columns, a text of 80 bytes or more is cut to 79.
        text.resize(columns_ - 1);
    }
    WriteTerminal("\r\033[K" + text);
}

void RunOutput::ClearProgress() {
    if (progress_) {
        WriteTerminal("\r\033[K");
    }
}

void RunOutput::Emit(const FileReport& report) {
    ClearProgress();
    ++emitted_;
    ++tallies_[report.tally];
    if (report.failed) {
        ++failures_;
    }
    out_ << report.out;
    out_.flush();
    // The stream stays failed after the first error, so readerGone_ keeps later reports from
    // requesting the stop again.
    if (!out_ && errno == EPIPE && !readerGone_) {
        readerGone_ = true;
        StopSignals::Request(SIGPIPE);
    }
    err_ << report.err;
    err_.flush();
}

void RunOutput::Summary(const std::vector<std::string>& words) {
    ClearProgress();
    if (quiet_ || emitted_ < 2) {
        return;
    }
    std::string text = "velmora-cli: " + std::to_string(emitted_) + " files";
    const char* separator = ": ";
    for (const std::string& word : words) {
        // A word that no report was counted under gets a new entry of 0 here.
        const size_t count = tallies_[word];
        if (count > 0 || word == "failed") {
            text += separator + std::to_string(count) + " " + word;
            separator = ", ";
        }
    }
    err_ << text << '\n';
    err_.flush();
}

void RunOutput::Interrupted() {
    ClearProgress();
    if (readerGone_) {
        return;
    }
    err_ << "velmora-cli: interrupted; " << emitted_ << " of " << total_ << " files done\n";
    err_.flush();
}

} // namespace velmora
