// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/BatchView.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

// The multiple-file window as a plain list, recording what the batch shows.
class FakeBatchView : public BatchView {
  public:
    struct Item {
        std::string path;
        bool checked = false;
        bool operator==(const Item&) const = default;
    };
    struct Prompt {
        std::string caption;
        std::string message;
    };

    std::vector<Item> items;
    std::string caption;
    std::vector<std::string> runningNumbers; // every running number shown
    std::string fileCount;
    int progressMaximum = -1;
    int progressPosition = -1;
    int progressSteps = 0;          // steps since the position was last set
    std::vector<bool> buttonStates; // every enable and disable, in order
    std::vector<Prompt> prompts;
    std::deque<int> answers; // results of the prompts to come; Continue when empty
    int beeps = 0;
    int closes = 0;
    int pumps = 0;
    // Runs while the batch hands pending events on: what the user does then.
    std::function<void(int pump)> onEvents;
    // What ShowFacts showed of each path, the latest last.
    std::map<std::string, FileFacts> facts;

    int ItemCount() const override { return static_cast<int>(items.size()); }
    std::string ItemPath(int index) const override { return items.at(index).path; }
    bool ItemChecked(int index) const override { return items.at(index).checked; }
    void SetItemChecked(int index, bool checked) override { items.at(index).checked = checked; }
    void DeleteItem(int index) override { items.erase(items.begin() + index); }
    void AppendItems(const std::vector<std::string>& paths, bool checked) override {
        for (const std::string& path : paths) {
            items.push_back({path, checked});
        }
    }
    void ClearItems() override { items.clear(); }
    void SetCaption(const std::string& text) override { caption = text; }
    void SetRunningNumber(const std::string& text) override { runningNumbers.push_back(text); }
    void SetFileCount(const std::string& text) override { fileCount = text; }
    void SetProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void SetProgressPosition(int position) override {
        progressPosition = position;
        progressSteps = 0;
    }
    void StepProgress() override {
        ++progressPosition;
        ++progressSteps;
    }
    void SetCommandButtonsEnabled(bool enabled) override { buttonStates.push_back(enabled); }
    int ShowErrorPrompt(const std::string& promptCaption, const std::string& message) override {
        prompts.push_back({promptCaption, message});
        if (answers.empty()) {
            return 1;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ProcessPendingEvents() override {
        ++pumps;
        if (onEvents) {
            onEvents(pumps);
        }
    }
    void Beep() override { ++beeps; }
    void CloseWindow() override { ++closes; }
    void ShowFacts(const std::vector<FileFinding>& findings) override {
        for (const FileFinding& finding : findings) {
            facts[finding.path] = finding.facts;
        }
    }
    void FindingsWaiting() override {
        const std::lock_guard lock(waitingMutex_);
        waiting_ = true;
        waitingChanged_.notify_all();
    }

    // Waits until the survey says findings wait, for at most a generous while;
    // false when it never did.
    bool WaitForFindings() {
        std::unique_lock lock(waitingMutex_);
        const bool told =
            waitingChanged_.wait_for(lock, std::chrono::seconds(20), [this] { return waiting_; });
        waiting_ = false;
        return told;
    }

    void AppendItem(const std::string& path, bool checked) { AppendItems({path}, checked); }
    bool CommandButtonsEnabled() const { return buttonStates.empty() || buttonStates.back(); }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const Item& item : items) {
            paths.push_back(item.path);
        }
        return paths;
    }

  private:
    std::mutex waitingMutex_;
    std::condition_variable waitingChanged_;
    bool waiting_ = false;
};

} // namespace velmora
