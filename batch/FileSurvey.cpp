// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/FileSurvey.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace velmora {

namespace {

// Goes through the queue once with hashed look-ups, so taking out many paths costs one pass; the
// caller holds the lock.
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
    // A path already waiting in either queue is taken out first, so it is read anew at the end of
    // the flags queue instead of staying queued from before.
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
        // The lock is released before the join, because the thread needs it to put back unread
        // paths and to leave Work.
        const std::lock_guard lock(mutex_);
        paused_ = true;
        stop_ = true;
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    // Reset only once the thread has ended; paused_ stays true, so a Read during the pause queues
    // its paths but starts nothing.
    stop_ = false;
}

void FileSurvey::Resume() {
    const std::lock_guard lock(mutex_);
    paused_ = false;
    StartIfIdle();
}

void FileSurvey::Clear() {
    // With the thread joined, nothing can add findings or requeue a path after the clearing below.
    Pause();
    const std::lock_guard lock(mutex_);
    flagsQueue_.clear();
    wholeQueue_.clear();
    findings_.clear();
    paused_ = false;
}

std::vector<FileFinding> FileSurvey::TakeFindings() {
    const std::lock_guard lock(mutex_);
    // Leaves findings_ empty, which makes the next Report call told_ again.
    return std::exchange(findings_, {});
}

void FileSurvey::StartIfIdle() {
    if (paused_ || working_ || (flagsQueue_.empty() && wholeQueue_.empty())) {
        return;
    }
    // A thread that ended by itself is joined before the next one starts.
    if (thread_.joinable()) {
        // Joining under the lock cannot deadlock: Work clears working_ as its last step under the
        // lock, and needs the lock no more.
        thread_.join();
    }
    try {
        thread_ = std::thread(&FileSurvey::Work, this);
        // The new thread waits in Work for the lock held here, so it cannot clear working_ before
        // this sets it. If the start throws, working_ stays false and a later Read or Resume tries
        // again.
        working_ = true;
    } catch (const std::system_error&) {
        // No thread to be had: the list stays without facts.
    }
}

void FileSurvey::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!stop_ && (!flagsQueue_.empty() || !wholeQueue_.empty())) {
            std::vector<FileFinding> found =
                flagsQueue_.empty() ? ReadNextWhole(lock) : ReadNextFlags(lock);
            Report(std::move(found), lock);
        }
        // No file stays open while nothing is read, nor while the batch writes.
        lock.unlock();
        inspector_.Release();
        lock.lock();
        // Paths may have been queued while the lock was open, when StartIfIdle saw working_ still
        // true and started nothing; the loop then goes on with them.
        if (stop_ || (flagsQueue_.empty() && wholeQueue_.empty())) {
            working_ = false;
            return;
        }
    }
}

std::vector<FileFinding> FileSurvey::ReadNextFlags(std::unique_lock<std::mutex>& lock) {
    // With 70 paths queued, the turns take 32, 32 and 6.
    const size_t count = std::min(kFlagsPerTurn, flagsQueue_.size());
    std::vector<std::string> paths(std::make_move_iterator(flagsQueue_.begin()),
                                   std::make_move_iterator(flagsQueue_.begin() + count));
    flagsQueue_.erase(flagsQueue_.begin(), flagsQueue_.begin() + count);
    lock.unlock();
    std::vector<FileFinding> found;
    for (std::string& path : paths) {
        if (stop_) {
            break;
        }
        FileFacts facts = inspector_.ReadFlags(path);
        found.push_back({std::move(path), std::move(facts)});
    }
    lock.lock();
    // What a stop left unread comes first next time.
    flagsQueue_.insert(flagsQueue_.begin(), std::make_move_iterator(paths.begin() + found.size()),
                       std::make_move_iterator(paths.end()));
    // Only readable files go on to the whole-stream queue. If a stop came after 5 of 32 files,
    // those 5 are handled here and the other 27 are back in front.
    for (const FileFinding& finding : found) {
        if (finding.facts.Readable()) {
            wholeQueue_.push_back(finding.path);
        }
    }
    return found;
}

std::vector<FileFinding> FileSurvey::ReadNextWhole(std::unique_lock<std::mutex>& lock) {
    std::string path = std::move(wholeQueue_.front());
    wholeQueue_.pop_front();
    lock.unlock();
    std::optional<FileFacts> facts = inspector_.ReadWhole(path, stop_);
    lock.lock();
    // No facts means the path returns to the front, and the empty result makes Report do nothing.
    if (!facts) {
        wholeQueue_.push_front(std::move(path));
        return {};
    }
    std::vector<FileFinding> found;
    found.push_back({std::move(path), std::move(*facts)});
    return found;
}

void FileSurvey::Report(std::vector<FileFinding> found, std::unique_lock<std::mutex>& lock) {
    if (found.empty()) {
        return;
    }
    // Taken before the insertion, so told_ runs once for all findings that gather until the next
    // TakeFindings.
    const bool firstWaiting = findings_.empty();
    findings_.insert(findings_.end(), std::make_move_iterator(found.begin()),
                     std::make_move_iterator(found.end()));
    if (firstWaiting) {
        // told_ runs without the lock, so it may call TakeFindings itself.
        lock.unlock();
        told_();
        lock.lock();
    }
}

} // namespace velmora
