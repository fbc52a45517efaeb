// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SetCommand.h"

#include "cli/ResultLines.h"
#include "engine/AudioFile.h"
#include "platform/InterruptWatch.h"
#include "platform/PathNames.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>
#include <ostream>

namespace {

// One line on the terminal behind stderr, redrawn in place.
class ProgressLine {
  public:
    explicit ProgressLine(bool enabled) : enabled_(enabled) {
        winsize size{};
        if (enabled_ && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
            columns_ = size.ws_col;
        }
    }

    void Show(size_t done, size_t total, const std::string& path) {
        if (!enabled_) {
            return;
        }
        std::string text =
            std::to_string(done) + "/" + std::to_string(total) + " done, " + NameOfFile(path);
        // A line that wraps could not be redrawn in place.
        if (text.size() >= columns_) {
            text.resize(columns_ - 1);
        }
        Write("\r\033[K" + text);
    }

    void Clear() {
        if (enabled_) {
            Write("\r\033[K");
        }
    }

  private:
    static void Write(const std::string& text) {
        // Best effort: a terminal that has gone away costs the progress only.
        [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, text.data(), text.size());
    }

    bool enabled_;
    size_t columns_ = 80;
};

} // namespace

bool WantsProgress(size_t fileCount, bool quiet) {
    return !quiet && fileCount > 1 && ::isatty(STDERR_FILENO) == 1;
}

int RunSet(const std::vector<std::string>& files, const RewriteChoices& choices, bool json,
           bool showProgress, std::ostream& out) {
    AudioFile engine;
    ProgressLine progress(showProgress);
    // An interruption stops the run between two files, never inside one.
    InterruptWatch::Install();
    int status = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        if (const int signal = InterruptWatch::RequestedSignal(); signal != 0) {
            std::cerr << "velmora-cli: interrupted; " << i << " of " << files.size()
                      << " files done\n";
            engine.ReleaseImage();
            return 128 + signal;
        }
        const std::string& path = files[i];
        progress.Show(i, files.size(), path);
        const RewriteResult result = RewriteOneFile(engine, path, choices);
        progress.Clear();
        const bool ok = result.ok() && !result.timeNotKept;
        if (!ok) {
            status = 1;
        }
        const std::string detail = ResultDetail(result);
        if (json) {
            WriteJsonLine(out, ResultJson(path, result.timeNotKept ? detail : result.message,
                                          result.errorCode));
        } else if (ok) {
            out << path << ": OK\n";
        } else if (result.timeNotKept) {
            out << path << ": " << detail << '\n';
        } else {
            out << FailureText(path, result.message, result.errorCode)
                << (detail.empty() ? "" : ": " + detail) << '\n';
        }
        out.flush();
    }
    engine.ReleaseImage();
    return status;
}
