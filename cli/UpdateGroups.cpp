// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/UpdateGroups.h"

#include "cli/OrderedWork.h"
#include "cli/RunJournal.h"
#include "engine/AudioFile.h"

#include <algorithm>

namespace velmora {

// Takes a list of files through planning, journalling and saving, one group of consecutive files
// at a time. Plan fills the group, Record puts its journal records on the disk, and Run then saves
// the members and hands on their reports; without a journal, planning and saving happen in one
// step. Workers share the engines by index: engines_ by job number, held_ by place in the group.
// So jobs must be the count given to RunInOrder, and a group must keep its size and order while
// its files are saved.
UpdateGroups::UpdateGroups(const FileUpdate& update, RunJournal* journal, size_t jobs,
                           bool wholeFiles)
    : update_(update), journal_(journal), jobs_(jobs), wholeFiles_(wholeFiles) {
    for (size_t i = 0; i < jobs; ++i) {
        engines_.push_back(std::make_unique<AudioFile>());
    }
}

// Defined here, where AudioFile is a complete type: the header only declares it, and the
// unique_ptr members need the full type to delete their engines.
UpdateGroups::~UpdateGroups() = default;

void UpdateGroups::RunWithoutJournal(const std::vector<std::string>& files,
                                     const std::function<bool(size_t, const FileReport&)>& emit,
                                     const std::function<bool()>& stopRequested) {
    RunInOrder<Written>(
        files.size(), jobs_,
        [&](size_t job, size_t item) {
            AudioFile& engine = *engines_[job];
            const PlannedUpdate plan = update_.Plan(engine, files[item]);
            Written written;
            // A file with nothing to write still gives its report after a stop was requested,
            // since no write has to begin for it.
            if (!plan.write) {
                written.report = plan.report;
            } else if (stopRequested()) {
                // An item not begun makes the emit step return false without calling emit, which
                // ends the run with no report for this file.
                written.begun = false;
            } else {
                written.report = update_.Save(engine, files[item], plan, std::nullopt);
            }
            return written;
        },
        [&](size_t item, Written& written) { return written.begun && emit(item, written.report); });
}

bool UpdateGroups::Plan(const std::vector<std::string>& files, size_t first,
                        std::vector<Member>& group, const std::function<bool()>& stopRequested) {
    int64_t planned = 0;
    bool stopped = false;
    // Needs first below files.size(), or the subtraction would wrap. With 2500 files and no byte
    // limit reached, the groups hold 1024, 1024 and 452 files.
    const size_t count = std::min(files.size() - first, kGroupFiles);
    // Made before the workers start: each place is then one worker's alone.
    while (wholeFiles_ && held_.size() < count) {
        held_.push_back(std::make_unique<AudioFile>());
    }
    RunInOrder<Member>(
        count, jobs_,
        [&](size_t job, size_t item) {
            Member member;
            AudioFile& engine = wholeFiles_ ? *held_[item] : *engines_[job];
            member.plan = update_.Plan(engine, files[first + item]);
            // A descriptor left open here would keep the write lease from
            // whoever writes this file first (it may be listed twice), and a
            // group of many files would run out of descriptors.
            if (wholeFiles_ && member.plan.write) {
                engine.CloseDescriptor();
                member.engine = &engine;
            } else {
                engine.CloseFile();
            }
            return member;
        },
        [&](size_t, Member& member) {
            // A stop and a full group both end RunInOrder by returning false; this flag lets the
            // caller tell them apart.
            if (stopped || stopRequested()) {
                stopped = true;
                return false;
            }
            if (wholeFiles_) {
                // Without whole files the sum stays 0, so the file count alone ends the group.
                planned += member.plan.loaded.size;
            }
            group.push_back(std::move(member));
            // The file that reaches the limit is already in the group, so a group is never empty
            // unless stopped. With files of 30 MiB the sums are 30, 60 and 90, and the group ends
            // with three. A file planned ahead but not added is planned again in the next group.
            return planned < kGroupBytes;
        });
    return !stopped;
}

void UpdateGroups::Record(const std::vector<std::string>& files, size_t first,
                          std::vector<Member>& group) {
    // Stays false when no member is to be written, which spares the wait for the disk.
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
            // Clearing write turns the member into a finished failure that Run only reports, and
            // settled keeps Run from marking the same record a second time.
            journal_->RecordNotWritten(*member.record);
            member.settled = true;
            member.plan.write = false;
            member.plan.report = update_.Failure(files[first + i], "not changed: " + error, {});
        }
    }
}

void UpdateGroups::Run(const std::vector<std::string>& files,
                       const std::function<bool(size_t, const FileReport&)>& emit,
                       const std::function<bool()>& stopRequested) {
    if (journal_ == nullptr) {
        RunWithoutJournal(files, emit, stopRequested);
        return;
    }
    size_t first = 0;
    bool stopped = false;
    while (first < files.size() && !stopped) {
        std::vector<Member> group;
        if (!Plan(files, first, group, stopRequested)) {
            // Nothing of this group is in the journal yet, so there are no records to settle.
            return;
        }
        Record(files, first, group);
        RunInOrder<Written>(
            group.size(), jobs_,
            [&](size_t job, size_t item) {
                // Each item is one member, so workers set settled and close held engines without a
                // lock.
                Member& member = group[item];
                Written written;
                if (!member.plan.write) {
                    written.report = member.plan.report;
                } else if (stopRequested()) {
                    written.begun = false;
                } else if (member.engine != nullptr) {
                    written.report = update_.SaveHeld(*member.engine, files[first + item],
                                                      member.plan, member.record);
                    member.settled = true;
                } else {
                    written.report = update_.ReadAgainAndSave(*engines_[job], files[first + item],
                                                              member.plan, member.record);
                    member.settled = true;
                }
                if (member.engine != nullptr) {
                    member.engine->CloseFile();
                }
                return written;
            },
            [&](size_t item, Written& written) {
                if (!written.begun || !emit(first + item, written.report)) {
                    stopped = true;
                }
                return !stopped;
            });
        // Files recorded but never begun are as they were: their records say so.
        for (const Member& member : group) {
            if (member.record && !member.settled) {
                journal_->RecordNotWritten(*member.record);
            }
        }
        // Moves on by the files accepted, not by kGroupFiles, as the byte limit may have ended the
        // group early.
        first += group.size();
    }
}

} // namespace velmora
