// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velmora {

// Works on count items with up to jobs threads, and hands each result on in
// item order as soon as it and every earlier one are done, so the output of a
// parallel run reads exactly as a sequential one. work(worker, item) runs on
// a worker thread; worker in [0, jobs) lets it use state of its own. emit
// runs on the calling thread and returns false to stop: items not yet begun
// are then left alone. stop, when given, is asked before each item is begun,
// on any thread: once it says true no item is begun, and each item begun
// before is still done and emitted.
template <class Result>
void RunInOrder(size_t count, size_t jobs, const std::function<Result(size_t, size_t)>& work,
                const std::function<bool(size_t, Result&)>& emit,
                const std::function<bool()>& stop = {}) {
    const auto stopNow = [&stop] { return stop && stop(); };
    if (jobs <= 1 || count <= 1) {
        for (size_t i = 0; i < count; ++i) {
            if (stopNow()) {
                return;
            }
            Result result = work(0, i);
            if (!emit(i, result)) {
                return;
            }
        }
        return;
    }
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::optional<Result>> results(count);
    size_t next = 0;
    bool stopped = false;
    auto worker = [&](size_t id) {
        while (true) {
            size_t item = 0;
            {
                std::lock_guard lock(mutex);
                if (stopped || next >= count) {
                    return;
                }
                if (stopNow()) {
                    stopped = true;
                    ready.notify_all();
                    return;
                }
                item = next++;
            }
            Result result = work(id, item);
            {
                std::lock_guard lock(mutex);
                results[item] = std::move(result);
            }
            ready.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (size_t id = 0; id < std::min(jobs, count); ++id) {
        threads.emplace_back(worker, id);
    }
    for (size_t i = 0; i < count; ++i) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return results[i].has_value() || (stopped && i >= next); });
        if (!results[i]) {
            break;
        }
        Result result = std::move(*results[i]);
        results[i].reset();
        lock.unlock();
        if (!emit(i, result)) {
            std::lock_guard stopLock(mutex);
            stopped = true;
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

} // namespace velmora
