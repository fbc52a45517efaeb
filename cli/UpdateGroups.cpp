// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/UpdateGroups.h"

#include "cli/OrderedWork.h"
#include "cli/RunJournal.h"
#include "engine/AudioFile.h"

#include <algorithm>

namespace velmora {

std::unique_ptr<AudioFile> UpdateGroups::TakeEngine() {
    std::lock_guard lock(enginesMutex_);
    if (spareEngines_.empty()) {
        return std::make_unique<AudioFile>();
    }
    std::unique_ptr<AudioFile> engine = std::move(spareEngines_.back());
    spareEngines_.pop_back();
    return engine;
}

void UpdateGroups::GiveBack(std::unique_ptr<AudioFile> engine) {
    engine->ReleaseImage();
    std::lock_guard lock(enginesMutex_);
    spareEngines_.push_back(std::move(engine));
}

bool UpdateGroups::Plan(const std::vector<std::string>& files, size_t first,
                        std::vector<Member>& group, const std::function<bool()>& stopRequested) {
    int64_t held = 0;
    bool stopped = false;
    RunInOrder<Member>(
        std::min(files.size() - first, kGroupFiles), jobs_,
        [&](size_t, size_t item) {
            Member member;
            member.engine = TakeEngine();
            member.plan = update_.Plan(*member.engine, files[first + item]);
            if (!member.plan.write) {
                GiveBack(std::move(member.engine));
            }
            return member;
        },
        [&](size_t, Member& member) {
            if (stopped || stopRequested()) {
                stopped = true;
                if (member.engine) {
                    GiveBack(std::move(member.engine));
                }
                return false;
            }
            if (member.plan.write && wholeImages_) {
                held += member.plan.loaded.size;
            }
            group.push_back(std::move(member));
            return group.size() < kGroupFiles && held < kGroupBytes;
        });
    return !stopped;
}

void UpdateGroups::Record(const std::vector<std::string>& files, size_t first,
                          std::vector<Member>& group) {
    if (journal_ == nullptr) {
        return;
    }
    bool recorded = false;
    for (Member& member : group) {
        if (member.plan.write) {
            member.record =
                journal_->Record(member.plan.recordPath, member.plan.loaded, member.plan.oldFlags);
            recorded = true;
        }
    }
    std::string error;
    if (!recorded || journal_->Sync(error)) {
        return;
    }
    for (size_t i = 0; i < group.size(); ++i) {
        Member& member = group[i];
        if (member.plan.write) {
            journal_->RecordNotWritten(*member.record);
            member.settled = true;
            member.plan.write = false;
            member.plan.report = update_.Failure(files[first + i], "not changed: " + error, {});
            GiveBack(std::move(member.engine));
        }
    }
}

void UpdateGroups::Run(const std::vector<std::string>& files,
                       const std::function<bool(size_t, const FileReport&)>& emit,
                       const std::function<bool()>& stopRequested) {
    size_t first = 0;
    bool stopped = false;
    while (first < files.size() && !stopped) {
        std::vector<Member> group;
        if (!Plan(files, first, group, stopRequested)) {
            for (Member& member : group) {
                if (member.engine) {
                    GiveBack(std::move(member.engine));
                }
            }
            return;
        }
        Record(files, first, group);
        RunInOrder<Written>(
            group.size(), jobs_,
            [&](size_t, size_t item) {
                Member& member = group[item];
                Written written;
                if (!member.plan.write) {
                    written.report = member.plan.report;
                } else if (stopRequested()) {
                    written.begun = false;
                } else {
                    written.report = update_.Save(*member.engine, files[first + item], member.plan,
                                                  member.record);
                    member.settled = true;
                }
                return written;
            },
            [&](size_t item, Written& written) {
                if (!written.begun) {
                    stopped = true;
                    return false;
                }
                if (!emit(first + item, written.report)) {
                    stopped = true;
                }
                return !stopped;
            });
        // Files recorded but never begun are as they were: their records say so.
        for (Member& member : group) {
            if (member.record && !member.settled) {
                journal_->RecordNotWritten(*member.record);
            }
            if (member.engine) {
                GiveBack(std::move(member.engine));
            }
        }
        first += group.size();
    }
}

} // namespace velmora
