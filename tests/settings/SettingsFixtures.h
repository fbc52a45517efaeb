// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniFile.h"
#include "tests/support/StreamBuilder.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

// Makes a folder refuse new entries for as long as it lives, also to root (by
// the immutable attribute). Usable() is false, with the reason, where the
// system allows neither way.
class UnwritableFolder {
  public:
    explicit UnwritableFolder(std::string path);
    ~UnwritableFolder();
    bool Usable() const { return reason_.empty(); }
    const std::string& Reason() const { return reason_; }

  private:
    std::string path_;
    bool immutable_ = false;
    std::string reason_;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// A store in memory whose writes start failing after a given number. It
// notes every key it is asked for, as "Section/Key", in the order asked.
class MemoryStore final : public IniStore {
  public:
    std::optional<int> writesBeforeFailure;
    int writes = 0;
    std::map<std::pair<std::string, std::string>, std::string> values;
    mutable std::vector<std::string> reads;
    std::vector<std::string> written;

    int32_t ReadInteger(std::string_view section, std::string_view key,
                        int32_t defaultValue) const override;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const override;
    bool WriteInteger(std::string_view section, std::string_view key, int32_t value) override;
    bool WriteString(std::string_view section, std::string_view key,
                     std::string_view value) override;
};

} // namespace velmora
