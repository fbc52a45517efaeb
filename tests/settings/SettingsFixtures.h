// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniFile.h"
#include "settings/BandSettings.h"
#include "settings/DialogControls.h"
#include "settings/MainSettings.h"
#include "tests/support/StreamBuilder.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

struct FakeBand {
    int id = 0;
    bool startsRow = false;
    int32_t width = 0;
    bool operator==(const FakeBand&) const = default;
};

class FakeBands final : public BandList {
  public:
    // Design order: identifiers 0 to 5, with the design rows and widths.
    FakeBands();
    std::vector<FakeBand> bands;
    bool refuseMoves = false;

    std::vector<int> Order() const;
    int BandCount() const override { return int(bands.size()); }
    int IdentifierAt(int position) const override { return bands.at(std::size_t(position)).id; }
    bool MoveBand(int fromPosition, int toPosition) override;
    bool BreakAt(int position) const override { return bands.at(std::size_t(position)).startsRow; }
    void SetBreakAt(int position, bool startsRow) override {
        bands.at(std::size_t(position)).startsRow = startsRow;
    }
    int32_t WidthAt(int position) const override { return bands.at(std::size_t(position)).width; }
    void SetWidthAt(int position, int32_t width) override {
        bands.at(std::size_t(position)).width = width;
    }
};

class FakeMainWindow final : public MainWindowProperties {
  public:
    WindowPlace place;
    bool firstFrameOnly = false;
    bool dontUpdateTimeStamp = false;
    std::string initialFolder;
    std::string openDialogFolder;
    FakeBands bands;
    FontRecord font;
    int pixelsPerInch = 96;

    WindowPlace Place() const override { return place; }
    void SetPlace(const WindowPlace& value) override { place = value; }
    bool FirstFrameOnly() const override { return firstFrameOnly; }
    void SetFirstFrameOnly(bool value) override { firstFrameOnly = value; }
    bool DontUpdateTimeStamp() const override { return dontUpdateTimeStamp; }
    void SetDontUpdateTimeStamp(bool value) override { dontUpdateTimeStamp = value; }
    std::string InitialFolder() const override { return initialFolder; }
    void SetInitialFolder(const std::string& folder) override {
        initialFolder = folder;
        openDialogFolder = folder;
    }
    BandList& Bands() override { return bands; }
    const BandList& Bands() const override { return bands; }
    FontRecord PathFieldFont() const override { return font; }
    void SetPathFieldFont(const FontRecord& value) override { font = value; }
    int PixelsPerInch() const override { return pixelsPerInch; }
};

class FakePlacement final : public WindowPlacement {
  public:
    WindowPlace place;
    WindowPlace Place() const override { return place; }
    void SetPlace(const WindowPlace& value) override { place = value; }
};

// Controls by name, as the dialogs' logic sees them.
class FakeControls final : public DialogControls {
  public:
    std::map<std::string, bool, std::less<>> checked;
    std::map<std::string, int, std::less<>> itemIndex;
    std::map<std::string, bool, std::less<>> enabled;

    bool Checked(std::string_view control) const override;
    void SetChecked(std::string_view control, bool value) override;
    int ItemIndex(std::string_view list) const override;
    void SetItemIndex(std::string_view list, int index) override;
    void SetEnabled(std::string_view control, bool value) override;
};
