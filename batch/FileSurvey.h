// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch/FileFacts.h"
#include "batch/FileInspector.h"

namespace velmora {

// Reads the facts of listed files on a thread of its own, so that the window
// stays live: first the flags of every file queued, a few kilobytes each,
// then the whole stream of each. What it finds waits until the window's
// thread takes it.
//
// The thread runs only while there is something to read and reading is not
// paused; pausing waits for it to end, which it does within one piece of the
// file at hand, with no file left open. The functions are called from one
// thread, the window's.
class FileSurvey {
  public:
    // told runs on the reading thread whenever findings begin to wait.
    explicit FileSurvey(std::function<void()> told) : told_(std::move(told)) {}
    ~FileSurvey() { Clear(); }
    FileSurvey(const FileSurvey&) = delete;
    FileSurvey& operator=(const FileSurvey&) = delete;

    // Queues the paths, in order, to be read from the start: their flags
    // come before any whole stream.
    void Read(const std::vector<std::string>& paths);
    // Takes the paths off the queue; what was found of them still waits.
    void Forget(const std::vector<std::string>& paths);
    // Stops reading and waits until the thread has ended; the queue stays.
    void Pause();
    void Resume();
    // Pauses and drops the queue and whatever waits.
    void Clear();

    std::vector<FileFinding> TakeFindings();

  private:
    // Flags are read a few dozen files to a turn: one lock and one report
    // for them all.
    static constexpr size_t kFlagsPerTurn = 32;

    // Starts the thread when there is work and none runs; the lock is held.
    void StartIfIdle();
    void Work();
    // Each takes its paths off the queue with the lock held, reads them
    // without it, and returns what it found; a stop puts back what it did
    // not read.
    std::vector<FileFinding> ReadNextFlags(std::unique_lock<std::mutex>& lock);
    std::vector<FileFinding> ReadNextWhole(std::unique_lock<std::mutex>& lock);
    // Adds to the findings that wait, and tells when they begin to wait.
    void Report(std::vector<FileFinding> found, std::unique_lock<std::mutex>& lock);

    std::function<void()> told_;
    FileInspector inspector_;
    std::mutex mutex_;
    // Paths whose flags are to be read, then those whose whole stream is.
    std::deque<std::string> flagsQueue_;
    std::deque<std::string> wholeQueue_;
    std::vector<FileFinding> findings_;
    bool paused_ = false;
    bool working_ = false;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

} // namespace velmora
