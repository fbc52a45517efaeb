// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/BatchRewrite.h"

#include "batch/FileRewrite.h"
#include "platform/PathNames.h"

namespace velmora {

namespace {

int CountChecked(const BatchView& view) {
    int count = 0;
    for (int i = 0; i < view.ItemCount(); ++i) {
        if (view.ItemChecked(i)) {
            ++count;
        }
    }
    return count;
}

// The dialog result that goes on with the next file.
constexpr int kContinue = 1;

} // namespace

void BatchRewrite::Run(BatchView& view, const BatchSettings& settings) {
    if (running_) {
        return;
    }
    running_ = true;
    stopRequested_ = false;
    view.SetCommandButtonsEnabled(false);

    const int total = CountChecked(view);
    view.SetFileCount(std::to_string(total) + " Files");
    view.SetProgressMaximum(total);
    view.SetProgressPosition(0);
    view.SetRunningNumber("0");

    reached_.clear();
    bool cancelled = false;
    int number = 0;
    int failed = 0;
    // The item count is read anew before each item, so items dropped during
    // the batch are reached.
    for (int i = 0; i < view.ItemCount(); ++i) {
        if (!view.ItemChecked(i)) {
            continue;
        }
        fileName_ = view.ItemPath(i);
        reached_.push_back(fileName_);
        ++number;
        view.SetCaption("Rewriting: " + NameOfFile(fileName_));
        view.SetRunningNumber(std::to_string(number));
        view.ProcessPendingEvents();
        // Asked while the events were handed on: this file is not begun, and
        // the counter goes back to the last file that was.
        if (stopRequested_) {
            view.SetRunningNumber(std::to_string(number - 1));
            cancelled = true;
            break;
        }

        const RewriteResult result =
            RewriteOneFile(audioFile_, fileName_, settings.choices, &found_);
        // A time that could not be put back fails the file, as a failed
        // reopen for the time always did: it keeps its new flags, and stays
        // checked for another try.
        if (result.ok() && !result.timeNotKept) {
            // An item that goes needs no check mark cleared first: one change
            // of the list per file.
            if (settings.removeItems) {
                found_.Forget(fileName_);
                // The item below moves up into place i and is visited next.
                view.DeleteItem(i);
                --i;
            } else {
                view.SetItemChecked(i, false);
            }
            view.StepProgress();
            continue;
        }
        ++failed;
        const bool goOn =
            GoOnAfterFailure(view, settings, result.ok() ? kCannotRewriteMessage : result.message);
        view.StepProgress();
        if (!goOn) {
            cancelled = true;
            break;
        }
    }

    audioFile_.ReleaseImage();
    view.SetCaption(cancelled    ? "Canceled"
                    : failed > 0 ? "Rewriting: " + std::to_string(failed) + " failed"
                                 : "Rewriting: OK");
    view.Beep();
    view.SetCommandButtonsEnabled(true);
    running_ = false;
}

bool BatchRewrite::GoOnAfterFailure(BatchView& view, const BatchSettings& settings,
                                    const std::string& message) {
    if (settings.noErrorPrompt) {
        return true;
    }
    return view.ShowErrorPrompt(NameOfFile(fileName_), message) == kContinue;
}

} // namespace velmora
