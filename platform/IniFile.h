// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The six operations the settings passes need of a settings store. Reads never
// fail: whatever is missing or unreadable gives the default. A write returns
// false when it cannot be carried out; it then leaves the store as it was.
class IniStore {
  public:
    virtual ~IniStore() = default;

    virtual int32_t ReadInteger(std::string_view section, std::string_view key,
                                int32_t defaultValue) const = 0;
    virtual std::string ReadString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const = 0;
    virtual bool WriteInteger(std::string_view section, std::string_view key, int32_t value) = 0;
    virtual bool WriteString(std::string_view section, std::string_view key,
                             std::string_view value) = 0;

    // Booleans are integers: any number but 0 is true; written as "1" or "0".
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
        return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
    }
    bool WriteBool(std::string_view section, std::string_view key, bool value) {
        return WriteInteger(section, key, value ? 1 : 0);
    }
};

// A private-profile file on disk (see IniText.h for its syntax). Every read
// looks at the file as it is now, and every write is in the file when it
// returns: the one key's line is changed or added and every other byte stays
// as it was. A value that would break the file's structure is a failed write.
class IniFile final : public IniStore {
  public:
    explicit IniFile(std::string path);

    const std::string& FileName() const { return path_; }

    int32_t ReadInteger(std::string_view section, std::string_view key,
                        int32_t defaultValue) const override;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const override;
    bool WriteInteger(std::string_view section, std::string_view key, int32_t value) override;
    bool WriteString(std::string_view section, std::string_view key,
                     std::string_view value) override;

  private:
    std::string path_;
};

} // namespace velmora
