// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RunJournal.h"

#include "cli/PathText.h"

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace velmora {

namespace {

constexpr int kJournalVersion = 1;
constexpr const char* kSuffix = ".jsonl";

using Json = nlohmann::ordered_json;

Json TimeJson(timespec t) {
    return Json::array({static_cast<int64_t>(t.tv_sec), static_cast<int64_t>(t.tv_nsec)});
}

timespec TimeOf(const nlohmann::json& value) {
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

// mkdir -p with the user's private mode.
bool MakeFolders(const std::string& path, std::string& error) {
    for (size_t slash = 1; slash <= path.size(); ++slash) {
        if (slash == path.size() || path[slash] == '/') {
            const std::string part = path.substr(0, slash);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                error = part + ": " + std::strerror(errno);
                return false;
            }
        }
    }
    return true;
}

std::string Now(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

std::string JournalPath(const std::string& id) {
    return JournalFolder() + "/" + id + kSuffix;
}

bool AppendLine(const std::string& id, const Json& line) {
    const int fd = ::open(JournalPath(id).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const std::string text = Dump(line);
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool synced = ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && written && synced;
}

} // namespace

std::string JournalFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/velmora/runs";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/state/velmora/runs";
}

std::unique_ptr<RunJournal> RunJournal::Begin(const AskedFlags& asked, bool firstFrameOnly,
                                              std::string& error) {
    const std::string folder = JournalFolder();
    if (!MakeFolders(folder, error)) {
        return nullptr;
    }
    // Named by the time, then a number that makes it unique.
    const std::string stamp = Now("%Y%m%d-%H%M%S");
    for (int n = 1; n < 1000; ++n) {
        const std::string id = stamp + "-" + std::to_string(n);
        const int fd = ::open(JournalPath(id).c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            error = JournalPath(id) + ": " + std::strerror(errno);
            return nullptr;
        }
        std::unique_ptr<RunJournal> journal(new RunJournal(fd, id));
        const Json head{{"velmora_journal", kJournalVersion},
                        {"started", Now("%Y-%m-%d %H:%M:%S")},
                        {"first_frame", firstFrameOnly},
                        {"mask", asked.mask},
                        {"values", asked.values}};
        if (!journal->Append(Dump(head), true)) {
            error = JournalPath(id) + ": " + std::strerror(errno);
            ::unlink(JournalPath(id).c_str());
            return nullptr;
        }
        return journal;
    }
    error = folder + ": no free journal name";
    return nullptr;
}

RunJournal::~RunJournal() {
    if (fd_ >= 0) {
        ::fdatasync(fd_);
        ::close(fd_);
    }
}

bool RunJournal::Append(const std::string& line, bool sync) {
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return !sync || ::fdatasync(fd_) == 0;
}

std::optional<int64_t> RunJournal::RecordBefore(const std::string& path,
                                                const FileIdentity& identity,
                                                const std::vector<FlagRun>& runs,
                                                std::string& error) {
    Json line;
    std::lock_guard lock(mutex_);
    line["file"] = records_;
    PutPath(line, path);
    line["before"] = IdentityJson(identity);
    Json packed = Json::array();
    for (const FlagRun& run : runs) {
        packed.push_back(Json::array({run.frames, run.flags}));
    }
    line["runs"] = std::move(packed);
    if (!Append(Dump(line), true)) {
        error = "cannot write the undo journal " + JournalPath(id_) + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return records_++;
}

void RunJournal::RecordAfter(int64_t record, const FileIdentity& identity) {
    std::lock_guard lock(mutex_);
    Append(Dump(Json{{"done", record}, {"after", IdentityJson(identity)}}), false);
}

void RunJournal::RemoveIfEmpty() {
    std::lock_guard lock(mutex_);
    if (records_ == 0 && fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(JournalPath(id_).c_str());
    }
}

std::vector<std::string> ListRunIds() {
    std::vector<std::string> ids;
    DIR* dir = ::opendir(JournalFolder().c_str());
    if (dir == nullptr) {
        return ids;
    }
    const std::string suffix = kSuffix;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > suffix.size() && name.ends_with(suffix) && name[0] != '.') {
            ids.push_back(name.substr(0, name.size() - suffix.size()));
        }
    }
    ::closedir(dir);
    // Ids are the start time, then a number: sort the number as a number.
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        return std::make_pair(a.size(), a) < std::make_pair(b.size(), b);
    });
    return ids;
}

std::optional<JournalRun> ReadRun(const std::string& id, std::string& error) {
    if (id.empty() || id.find('/') != std::string::npos || id[0] == '.') {
        error = "no recorded run named '" + id + "'";
        return std::nullopt;
    }
    std::ifstream in(JournalPath(id), std::ios::binary);
    if (!in) {
        error = "no recorded run named '" + id + "'";
        return std::nullopt;
    }
    JournalRun run;
    run.id = id;
    std::string text;
    bool head = true;
    while (std::getline(in, text)) {
        // A line cut off by a crash ends the journal.
        const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object()) {
            break;
        }
        try {
            if (head) {
                if (line.value("velmora_journal", 0) != kJournalVersion) {
                    error = JournalPath(id) + ": not a journal this version can read";
                    return std::nullopt;
                }
                run.started = line.value("started", "");
                run.firstFrameOnly = line.value("first_frame", false);
                run.asked = {line.at("mask").get<int>(), line.at("values").get<int>()};
                head = false;
            } else if (line.contains("file")) {
                JournalFile file;
                file.path = PathOf(line).value_or("");
                file.before = IdentityOf(line.at("before"));
                for (const auto& packed : line.at("runs")) {
                    file.runs.push_back({packed.at(0).get<int64_t>(), packed.at(1).get<int>()});
                }
                run.files.push_back(std::move(file));
            } else if (line.contains("done")) {
                const auto index = line.at("done").get<size_t>();
                if (index < run.files.size()) {
                    run.files[index].after = IdentityOf(line.at("after"));
                }
            } else if (line.contains("restored")) {
                const auto index = line.at("restored").get<size_t>();
                if (index < run.files.size()) {
                    run.files[index].restored = true;
                }
            } else if (line.contains("undone")) {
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

bool MarkRestored(const std::string& id, size_t file) {
    return AppendLine(id, Json{{"restored", file}});
}

bool MarkAfter(const std::string& id, size_t file, const FileIdentity& identity) {
    return AppendLine(id, Json{{"done", file}, {"after", IdentityJson(identity)}});
}

bool MarkUndone(const std::string& id) {
    return AppendLine(id, Json{{"undone", Now("%Y-%m-%d %H:%M:%S")}});
}

void PruneJournals(int maxAgeDays, size_t maxCount) {
    std::vector<std::string> ids = ListRunIds();
    const std::time_t limit = std::time(nullptr) - std::time_t{maxAgeDays} * 24 * 60 * 60;
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string path = JournalPath(ids[i]);
        struct stat st {};
        const bool old = ::stat(path.c_str(), &st) == 0 && st.st_mtime < limit;
        if (old || ids.size() - i > maxCount) {
            ::unlink(path.c_str());
        }
    }
}

} // namespace velmora
