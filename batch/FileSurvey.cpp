// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FileSurvey.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace velmora {

namespace {

void EraseAll(std::deque<std::string>& queue, const std::unordered_set<std::string>& paths) {
    std::erase_if(queue, [&](const std::string& path) { return paths.count(path) != 0; });
}

} // namespace

void FileSurvey::Read(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return;
    }
    const std::unordered_set<std::string> fresh(paths.begin(), paths.end());
    const std::lock_guard lock(mutex_);
    EraseAll(flagsQueue_, fresh);
    EraseAll(wholeQueue_, fresh);
    flagsQueue_.insert(flagsQueue_.end(), paths.begin(), paths.end());
    StartIfIdle();
}

void FileSurvey::Forget(const std::vector<std::string>& paths) {
    const std::unordered_set<std::string> gone(paths.begin(), paths.end());
    const std::lock_guard lock(mutex_);
    EraseAll(flagsQueue_, gone);
    EraseAll(wholeQueue_, gone);
}

void FileSurvey::Pause() {
    {
        const std::lock_guard lock(mutex_);
        paused_ = true;
        stop_ = true;
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    stop_ = false;
}

void FileSurvey::Resume() {
    const std::lock_guard lock(mutex_);
    paused_ = false;
    StartIfIdle();
}

void FileSurvey::Clear() {
    Pause();
    const std::lock_guard lock(mutex_);
    flagsQueue_.clear();
    wholeQueue_.clear();
    findings_.clear();
    paused_ = false;
}

std::vector<FileFinding> FileSurvey::TakeFindings() {
    const std::lock_guard lock(mutex_);
    return std::exchange(findings_, {});
}

void FileSurvey::StartIfIdle() {
    if (paused_ || working_ || (flagsQueue_.empty() && wholeQueue_.empty())) {
        return;
    }
    // A thread that ended by itself is joined before the next one starts.
    if (thread_.joinable()) {
        thread_.join();
    }
    try {
        thread_ = std::thread(&FileSurvey::Work, this);
        working_ = true;
    } catch (const std::system_error&) {
        // No thread to be had: the list stays without facts.
    }
}

bool FileSurvey::NextPath(std::string& path, bool& whole) {
    std::deque<std::string>& queue = flagsQueue_.empty() ? wholeQueue_ : flagsQueue_;
    if (queue.empty()) {
        return false;
    }
    whole = &queue == &wholeQueue_;
    path = std::move(queue.front());
    queue.pop_front();
    return true;
}

void FileSurvey::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        std::string path;
        bool whole = false;
        if (stop_ || !NextPath(path, whole)) {
            // No file stays open while nothing is read, nor while the batch writes.
            lock.unlock();
            inspector_.Release();
            lock.lock();
            if (stop_ || (flagsQueue_.empty() && wholeQueue_.empty())) {
                working_ = false;
                return;
            }
            continue;
        }
        lock.unlock();
        FileFinding finding{path, {}};
        if (whole) {
            std::optional<FileFacts> facts = inspector_.ReadWhole(path, stop_);
            lock.lock();
            if (!facts) {
                wholeQueue_.push_front(std::move(path));
                continue;
            }
            finding.facts = std::move(*facts);
        } else {
            finding.facts = inspector_.ReadFlags(path);
            lock.lock();
            if (finding.facts.Readable()) {
                wholeQueue_.push_back(std::move(path));
            }
        }
        const bool firstWaiting = findings_.empty();
        findings_.push_back(std::move(finding));
        if (firstWaiting) {
            lock.unlock();
            told_();
            lock.lock();
        }
    }
}

} // namespace velmora
