// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniFile.h"

#include <string>
#include <string_view>
#include <utility>

namespace velmora {

// A settings file's text held in memory: reads and writes work on that text
// with the rules of IniFile, and SaveTo puts it into a file in one
// replacement. A save pass thus rewrites the file once, not once per key,
// and the file keeps every byte the pass did not change.
class IniDocument final : public IniStore {
  public:
    explicit IniDocument(std::string text = {}) : text_(std::move(text)) {}

    // The file's text; a missing file is an empty document. A file that
    // exists but cannot be read reads as defaults and cannot be saved, so
    // that a save never puts a few keys in place of its content.
    static IniDocument FromFile(const std::string& path);

    const std::string& Text() const { return text_; }
    // Whether a write changed the text since it was read.
    bool Changed() const { return changed_; }

    int32_t ReadInteger(std::string_view section, std::string_view key,
                        int32_t defaultValue) const override;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const override;
    bool WriteInteger(std::string_view section, std::string_view key, int32_t value) override;
    bool WriteString(std::string_view section, std::string_view key,
                     std::string_view value) override;

    // Replaces the file at path with the text, keeping its owner and mode.
    bool SaveTo(const std::string& path) const;

  private:
    std::string text_;
    bool readable_ = true;
    bool changed_ = false;
};

} // namespace velmora
