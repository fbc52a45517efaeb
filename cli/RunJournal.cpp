// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RunJournal.h"

#include "cli/JournalFiles.h"
#include "cli/PathText.h"

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <tuple>

namespace velmora {

namespace {

// Keeps an undo journal for each run as a file of JSON lines, and lists, reads and prunes those
// files. A new run goes through Begin, then Record and Sync before files are rewritten, then
// RecordAfter or RecordNotWritten for each. ReadRun replays the lines in order into a JournalRun,
// matching later lines to files by record number. An undo appends its marks through Open. One
// mutex guards a RunJournal's pending records, counters and writes.
constexpr int kJournalVersion = 1;
constexpr const char* kSuffix = ".jsonl";
// Enough of a journal's end to hold its last line when that says the run is undone.
constexpr int64_t kTailBytes = 256;

using Json = nlohmann::ordered_json;

Json TimeJson(timespec t) {
    // Seconds and nanoseconds stay separate integers, so no precision is lost as it would be in a
    // floating-point number.
    return Json::array({static_cast<int64_t>(t.tv_sec), static_cast<int64_t>(t.tv_nsec)});
}

timespec TimeOf(const nlohmann::json& value) {
    // A missing or mistyped value throws a JSON exception, here and in IdentityOf; ReadRun catches
    // it and stops at that line.
    return {static_cast<time_t>(value.at(0).get<int64_t>()),
            static_cast<long>(value.at(1).get<int64_t>())};
}

Json IdentityJson(const FileIdentity& identity) {
    return {{"dev", identity.device},
            {"ino", identity.inode},
            {"size", identity.size},
            {"mtime", TimeJson(identity.modified)},
            {"ctime", TimeJson(identity.changed)}};
}

FileIdentity IdentityOf(const nlohmann::json& value) {
    FileIdentity identity;
    identity.device = value.at("dev").get<uint64_t>();
    identity.inode = value.at("ino").get<uint64_t>();
    identity.size = value.at("size").get<int64_t>();
    identity.modified = TimeOf(value.at("mtime"));
    identity.changed = TimeOf(value.at("ctime"));
    return identity;
}

std::string Dump(const Json& line) {
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
}

std::string LocalTime(std::time_t when, const char* format) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// The start of a journal written before the head held it, from its local time.
std::time_t StartOf(const std::string& started) {
    std::tm local{};
    std::istringstream in(started);
    in >> std::get_time(&local, "%Y-%m-%d %H:%M:%S");
    // -1 makes mktime work out whether summer time applied; the parsed text does not say.
    local.tm_isdst = -1;
    return in.fail() ? 0 : std::mktime(&local);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        // write may take just part of the text, so the loop goes on from the first byte not yet
        // written.
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, std::string& text) {
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // errno is left as read set it, for the caller's message.
            return false;
        }
        if (n == 0) {
            return true;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
}

bool IsRunId(const std::string& id) {
    // The id becomes a file name: a slash could lead out of the folder, and the leading dot rules
    // out "..".
    return !id.empty() && id.find('/') == std::string::npos && id[0] != '.';
}

std::string FileName(const std::string& id) {
    return id + kSuffix;
}

std::string JournalPath(const std::string& id) {
    return JournalFolder() + "/" + FileName(id);
}

bool Exists(int folder, const std::string& name) {
    struct stat st {};
    // Errors other than ENOENT count as existing, so OpenRun goes on to the open and reports its
    // problem instead of claiming there is no such run.
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

// Opens the journal of run id, with the reason in error when there is none
// or it cannot be trusted.
FileDescriptor OpenRun(const std::string& id, int flags, FileDescriptor& folder,
                       std::string& error) {
    std::string problem;
    folder = OpenJournalFolder(JournalFolder(), false, problem);
    // An invalid folder with an empty problem is treated as having no runs, and falls through to
    // the plain message below.
    if (!folder.valid() && !problem.empty()) {
        error = "ignoring the undo journals in " + JournalFolder() + ": " + problem;
        return {};
    }
    if (!folder.valid() || !IsRunId(id) || !Exists(folder.get(), FileName(id))) {
        error = "no recorded run named '" + id + "'";
        return {};
    }
    FileDescriptor fd = OpenJournalFile(folder.get(), FileName(id), flags, problem);
    if (!fd.valid()) {
        error = "ignoring the journal " + JournalPath(id) + ": " + problem;
    }
    return fd;
}

// The folder's ids, in the order of their names; a folder that cannot be
// trusted gives none, and a journal that cannot is left out, each with a warning.
std::vector<std::string> RunIdsOf(int folder, std::vector<std::string>& warnings) {
    std::vector<std::string> ids;
    // closedir closes the descriptor it was given, so the listing works on a duplicate and the
    // caller's folder stays open.
    DIR* dir = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (dir == nullptr) {
        warnings.push_back("cannot read the undo journals in " + JournalFolder() + ": " +
                           std::strerror(errno));
        return ids;
    }
    // The copy shares the folder's place in the listing: start from the top.
    ::rewinddir(dir);
    const std::string suffix = kSuffix;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // A name that is just the suffix would give an empty id.
        if (name.size() <= suffix.size() || !name.ends_with(suffix) || name[0] == '.') {
            continue;
        }
        const std::string problem = JournalProblem(folder, name);
        if (!problem.empty()) {
            warnings.push_back("ignoring the journal " + JournalFolder() + "/" + name + ": " +
                               problem);
            continue;
        }
        ids.push_back(name.substr(0, name.size() - suffix.size()));
    }
    ::closedir(dir);
    // readdir promises no order, while pruning and listing need the oldest first.
    std::sort(ids.begin(), ids.end(), RunBefore);
    return ids;
}

// Whether the journal's last line says its run is undone: read from its end
// only, so that a large journal costs the pruning nothing.
bool EndsUndone(int fd, int64_t size) {
    // A file of 1000 bytes is read from 744 on, one of 100 from 0. An undone line takes about 33
    // bytes, so it fits whole.
    const int64_t from = std::max<int64_t>(0, size - kTailBytes);
    std::string tail(static_cast<size_t>(size - from), '\0');
    if (::pread(fd, tail.data(), tail.size(), from) != static_cast<ssize_t>(tail.size())) {
        return false;
    }
    // The final line end must go first, or the search below would find it and leave an empty last
    // line.
    while (!tail.empty() && tail.back() == '\n') {
        tail.pop_back();
    }
    const size_t lineStart = tail.rfind('\n');
    const nlohmann::json last = nlohmann::json::parse(
        lineStart == std::string::npos ? tail : tail.substr(lineStart + 1), nullptr, false);
    // Text that does not parse, such as a long line cut at its front or an empty file, comes back
    // as a discarded value and counts as not undone. The mark must be the very last line to be
    // seen.
    return last.is_object() && last.contains("undone");
}

} // namespace

bool RunBefore(const std::string& a, const std::string& b) {
    // The start time, then a number that tells runs of the same second apart,
    // compared as a number.
    const auto key = [](const std::string& id) {
        // For 20240501-093000-10 the key is the stamp, length 3 and "-10"; "-2" has length 2 and
        // so sorts before it, which plain text order would not do. An id without a dash is its own
        // stamp, with length 0.
        const size_t dash = std::min(id.rfind('-'), id.size());
        return std::make_tuple(id.substr(0, dash), id.size() - dash, id.substr(dash));
    };
    return key(a) < key(b);
}

size_t JournalRun::FilesToUndo() const {
    return static_cast<size_t>(std::count_if(files.begin(), files.end(), [](const JournalFile& f) {
        return f.written && !f.restored && !f.refused;
    }));
}

bool JournalRun::FullyUndone() const {
    // A run with no files, or none that were written, counts as undone too.
    return undone || std::all_of(files.begin(), files.end(),
                                 [](const JournalFile& f) { return !f.written || f.restored; });
}

const char* JournalRun::State() const {
    if (FullyUndone()) {
        return "undone";
    }
    for (const JournalFile& file : files) {
        // Checked before the missing results below, so a run that was cut off and then undone in
        // part says "partly undone".
        if (file.written && (file.restored || file.refused)) {
            return "partly undone";
        }
    }
    for (const JournalFile& file : files) {
        if (file.written && !file.after) {
            return "cut off";
        }
    }
    return "done";
}

std::string JournalFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // An empty or relative value is passed over, so the journals' place does not depend on the
    // current folder.
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/velmora/runs";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/state/velmora/runs";
}

std::unique_ptr<RunJournal> RunJournal::Begin(const AskedFlags& asked, bool firstFrameOnly,
                                              std::string& error) {
    std::string problem;
    FileDescriptor folder = OpenJournalFolder(JournalFolder(), true, problem);
    if (!folder.valid()) {
        error = JournalFolder() + ": " + problem;
        return nullptr;
    }
    // Named by the time, then a number that makes it unique.
    const std::time_t now = std::time(nullptr);
    const std::string stamp = LocalTime(now, "%Y%m%d-%H%M%S");
    for (int n = 1; n < 1000; ++n) {
        const std::string id = stamp + "-" + std::to_string(n);
        // O_EXCL lets a single process create a given name, so runs started in the same second get
        // different numbers. O_APPEND puts each write at the file's end.
        FileDescriptor fd = OpenJournalFile(folder.get(), FileName(id),
                                            O_WRONLY | O_CREAT | O_EXCL | O_APPEND, problem);
        // This relies on OpenJournalFile leaving errno as the failed open set it.
        if (!fd.valid() && errno == EEXIST) {
            continue;
        }
        if (!fd.valid()) {
            error = JournalPath(id) + ": " + problem;
            return nullptr;
        }
        // ReadRun refuses a head whose version differs from kJournalVersion. The time is kept as a
        // number as well, because local time is ambiguous when clocks go back.
        const Json head{{"velmora_journal", kJournalVersion},
                        {"started", LocalTime(now, "%Y-%m-%d %H:%M:%S")},
                        {"time", static_cast<int64_t>(now)},
                        {"first_frame", firstFrameOnly},
                        {"mask", asked.mask},
                        {"values", asked.values}};
        // The head reaches the disk with the first group of records.
        if (!WriteAll(fd.get(), Dump(head))) {
            // The reason is taken before the unlink, which may change errno.
            error = JournalPath(id) + ": " + std::strerror(errno);
            ::unlinkat(folder.get(), FileName(id).c_str(), 0);
            return nullptr;
        }
        // The constructor is private, so std::make_unique cannot reach it.
        return std::unique_ptr<RunJournal>(new RunJournal(std::move(folder), std::move(fd), id));
    }
    error = JournalFolder() + ": no free journal name";
    return nullptr;
}

std::unique_ptr<RunJournal> RunJournal::Open(const std::string& id, std::string& error) {
    FileDescriptor folder;
    FileDescriptor fd = OpenRun(id, O_WRONLY | O_APPEND, folder, error);
    if (!fd.valid()) {
        return nullptr;
    }
    // The counters start at 0 here too. Record would give out numbers the journal already uses,
    // and RemoveIfNothingWritten would delete the recorded run, so both belong to a journal from
    // Begin.
    return std::unique_ptr<RunJournal>(new RunJournal(std::move(folder), std::move(fd), id));
}

void RunJournal::Append(const std::string& line) {
    // A line lost here leaves a record that undo settles by the file's bytes.
    std::lock_guard lock(mutex_);
    WriteAll(fd_.get(), line);
}

int64_t RunJournal::Record(const std::string& path, const FileIdentity& identity,
                           const std::vector<FlagRun>& runs) {
    Json line;
    std::lock_guard lock(mutex_);
    line["file"] = records_;
    PutPath(line, path);
    line["before"] = IdentityJson(identity);
    Json packed = Json::array();
    for (const FlagRun& run : runs) {
        // Each run is a pair: 3 frames with flags 1 become [3,1].
        packed.push_back(Json::array({run.frames, run.flags}));
    }
    line["runs"] = std::move(packed);
    // The line waits in memory until Sync. A result line for this record appended before then
    // would precede it in the file, and ReadRun would ignore it.
    pending_ += Dump(line);
    // Numbers start at 0 and follow the order of the records, which makes them indexes into the
    // files ReadRun rebuilds.
    return records_++;
}

bool RunJournal::Sync(std::string& error) {
    std::lock_guard lock(mutex_);
    // With nothing pending, Sync still flushes lines written earlier, such as the head or the
    // results of the last group.
    const std::string lines = std::exchange(pending_, {});
    // The first time, the journal's name in its folder too, so that a power
    // loss cannot take the journal while leaving the files written.
    if (!WriteAll(fd_.get(), lines) || ::fdatasync(fd_.get()) != 0 ||
        (!synced_ && ::fsync(folder_.get()) != 0)) {
        error = "cannot write the undo journal " + JournalPath(id_) + ": " + std::strerror(errno);
        return false;
    }
    // Set after the folder's sync has succeeded, so a failed first Sync leaves that step to be
    // tried again.
    synced_ = true;
    return true;
}

void RunJournal::RecordAfter(int64_t record, const FileIdentity& identity) {
    Append(Dump(Json{{"done", record}, {"after", IdentityJson(identity)}}));
    std::lock_guard lock(mutex_);
    // Counts rewritten files, which keeps RemoveIfNothingWritten from deleting the journal;
    // RecordNotWritten leaves the count alone.
    ++written_;
}

void RunJournal::RecordNotWritten(int64_t record) {
    Append(Dump(Json{{"unwritten", record}}));
}

void RunJournal::MarkRestored(size_t file) {
    // The number is the file's index in JournalRun::files, the same as its record number.
    Append(Dump(Json{{"restored", file}}));
}

void RunJournal::MarkRefused(size_t file) {
    Append(Dump(Json{{"refused", file}}));
}

void RunJournal::MarkUndone() {
    Append(Dump(Json{{"undone", LocalTime(std::time(nullptr), "%Y-%m-%d %H:%M:%S")}}));
}

bool RunJournal::RemoveIfNothingWritten() {
    std::lock_guard lock(mutex_);
    if (written_ > 0 || !fd_.valid()) {
        // A closed descriptor means an earlier call removed the journal, so calling again still
        // gives true.
        return !fd_.valid();
    }
    fd_.Close();
    ::unlinkat(folder_.get(), FileName(id_).c_str(), 0);
    return true;
}

std::vector<std::string> ListRunIds(std::vector<std::string>& warnings) {
    std::string problem;
    const FileDescriptor folder = OpenJournalFolder(JournalFolder(), false, problem);
    if (!folder.valid()) {
        // No folder and no problem means no runs so far, which deserves no warning.
        if (!problem.empty()) {
            warnings.push_back("ignoring the undo journals in " + JournalFolder() + ": " + problem);
        }
        return {};
    }
    return RunIdsOf(folder.get(), warnings);
}

std::optional<JournalRun> ReadRun(const std::string& id, std::string& error) {
    FileDescriptor folder;
    const FileDescriptor fd = OpenRun(id, O_RDONLY, folder, error);
    std::string text;
    if (!fd.valid()) {
        return std::nullopt;
    }
    if (!ReadAll(fd.get(), text)) {
        error = JournalPath(id) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    JournalRun run;
    run.id = id;
    bool head = true;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // A line cut off by a crash ends the journal.
        const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
        if (entry.is_discarded() || !entry.is_object()) {
            break;
        }
        // A line that parses but lacks a key or has a wrong type ends the reading like a cut-off
        // line; what was read before it is kept.
        try {
            const auto fileAt = [&](const char* key) -> JournalFile* {
                const auto index = entry.at(key).get<size_t>();
                // An index with no record before it gives null, and the line is skipped.
                return index < run.files.size() ? &run.files[index] : nullptr;
            };
            if (head) {
                // A head without the key reads as 0 and is refused as well.
                if (entry.value("velmora_journal", 0) != kJournalVersion) {
                    error = JournalPath(id) + ": not a journal this version can read";
                    return std::nullopt;
                }
                run.started = entry.value("started", "");
                run.startedAt = entry.contains("time")
                                    ? static_cast<std::time_t>(entry.at("time").get<int64_t>())
                                    : StartOf(run.started);
                run.firstFrameOnly = entry.value("first_frame", false);
                run.asked = {entry.at("mask").get<int>(), entry.at("values").get<int>()};
                // Cleared after the fields are read, so a head that throws halfway is reported as
                // damaged below.
                head = false;
            } else if (entry.contains("file")) {
                // The record's own number is not read: its place among the records gives it. After
                // two records, a line with done 1 fills files[1], so records must never be
                // reordered or dropped.
                JournalFile file;
                file.path = PathOf(entry).value_or("");
                file.before = IdentityOf(entry.at("before"));
                for (const auto& packed : entry.at("runs")) {
                    file.runs.push_back({packed.at(0).get<int64_t>(), packed.at(1).get<int>()});
                }
                run.files.push_back(std::move(file));
            } else if (entry.contains("done")) {
                if (JournalFile* file = fileAt("done")) {
                    // A later done line for the same file replaces the earlier identity.
                    file->after = IdentityOf(entry.at("after"));
                }
            } else if (entry.contains("unwritten")) {
                if (JournalFile* file = fileAt("unwritten")) {
                    file->written = false;
                }
            } else if (entry.contains("restored")) {
                if (JournalFile* file = fileAt("restored")) {
                    file->restored = true;
                }
            } else if (entry.contains("refused")) {
                if (JournalFile* file = fileAt("refused")) {
                    file->refused = true;
                }
            } else if (entry.contains("undone")) {
                run.undone = true;
            }
        } catch (const nlohmann::json::exception&) {
            break;
        }
    }
    if (head) {
        error = JournalPath(id) + ": the journal is empty or damaged";
        return std::nullopt;
    }
    return run;
}

bool IsUndone(const std::string& id) {
    FileDescriptor folder;
    std::string error;
    const FileDescriptor fd = OpenRun(id, O_RDONLY, folder, error);
    struct stat st {};
    // The size comes from the open descriptor, so it belongs to the same file that is read.
    return fd.valid() && ::fstat(fd.get(), &st) == 0 && EndsUndone(fd.get(), st.st_size);
}

std::vector<std::string> PruneJournals(int maxAgeDays, int64_t maxBytes) {
    std::vector<std::string> lines;
    std::string problem;
    const FileDescriptor folder = OpenJournalFolder(JournalFolder(), false, problem);
    if (!folder.valid()) {
        if (!problem.empty()) {
            lines.push_back("ignoring the undo journals in " + JournalFolder() + ": " + problem);
        }
        return lines;
    }
    struct Journal {
        std::string id;
        int64_t bytes = 0;
        bool old = false;
    };
    std::vector<Journal> journals;
    int64_t total = 0;
    // The days are widened to time_t before multiplying, so a large count does not overflow int.
    // 30 days make 2592000 seconds.
    const std::time_t limit = std::time(nullptr) - std::time_t{maxAgeDays} * 24 * 60 * 60;
    for (const std::string& id : RunIdsOf(folder.get(), lines)) {
        struct stat st {};
        if (::fstatat(folder.get(), FileName(id).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            // Age goes by the last change to the file, so appending an undo's marks makes a
            // journal young again.
            journals.push_back({id, static_cast<int64_t>(st.st_size), st.st_mtime < limit});
            total += st.st_size;
        }
    }
    auto remove = [&](const Journal& journal, const std::string& why) {
        if (::unlinkat(folder.get(), FileName(journal.id).c_str(), 0) == 0) {
            lines.push_back("removed the undo journal of run " + journal.id + ": " + why);
            // The total drops only when the unlink worked, so a journal that could not be removed
            // still counts towards the size.
            total -= journal.bytes;
        }
    };
    // Old journals go first, whatever their state, so that the space they free may spare undone
    // ones below.
    for (const Journal& journal : journals) {
        if (journal.old) {
            remove(journal, "older than " + std::to_string(maxAgeDays) + " days");
        }
    }
    for (const Journal& journal : journals) {
        // With a limit of 100 and undone journals of 60 and 50, removing the first leaves 50 and
        // the second stays.
        if (total <= maxBytes) {
            break;
        }
        // Old journals were already tried above.
        if (journal.old) {
            continue;
        }
        const FileDescriptor fd =
            OpenJournalFile(folder.get(), FileName(journal.id), O_RDONLY, problem);
        // The end is read just for journals that size might remove, and one that cannot be opened
        // is kept.
        if (fd.valid() && EndsUndone(fd.get(), journal.bytes)) {
            remove(journal, "undone, and the journals took more than " +
                                std::to_string(maxBytes >> 20) + " MiB");
        }
    }
    return lines;
}

} // namespace velmora
