// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/MainWindowSettings.h"

#include "editor/MainForm.h"
#include "settings/MainSettings.h"
#include "settings/PathFieldFont.h"
#include "settings/SettingsFile.h"
#include "settings/WidgetPlacement.h"

namespace {

// The tool area's bands as the settings passes see them.
class CoolBarBands final : public BandList {
  public:
    explicit CoolBarBands(TCoolBar& bar) : bar_(bar) {}

    int BandCount() const override { return bar_.BandCount(); }
    int IdentifierAt(int position) const override { return bar_.BandIdAt(position); }
    bool MoveBand(int fromPosition, int toPosition) override {
        if (fromPosition < 0 || fromPosition >= BandCount() || toPosition < 0 ||
            toPosition >= BandCount())
            return false;
        bar_.MoveBand(fromPosition, toPosition);
        return true;
    }
    bool BreakAt(int position) const override { return bar_.BandBreak(position); }
    void SetBreakAt(int position, bool startsRow) override {
        bar_.SetBandBreak(position, startsRow);
    }
    int32_t WidthAt(int position) const override { return bar_.BandWidth(position); }
    void SetWidthAt(int position, int32_t width) override { bar_.SetBandWidth(position, width); }

  private:
    TCoolBar& bar_;
};

// Form1's place, settings, tool area and path field font.
class Form1Properties final : public MainWindowProperties {
  public:
    explicit Form1Properties(TForm1& form)
        : form_(form), placement_(form), bands_(*form.CoolBar1) {}

    WindowPlace Place() const override { return placement_.Place(); }
    void SetPlace(const WindowPlace& place) override { placement_.SetPlace(place); }
    bool FirstFrameOnly() const override { return form_.FirstFrameOnly(); }
    void SetFirstFrameOnly(bool value) override { form_.SetFirstFrameOnly(value); }
    bool DontUpdateTimeStamp() const override { return form_.DontUpdateTimeStamp(); }
    void SetDontUpdateTimeStamp(bool value) override { form_.SetDontUpdateTimeStamp(value); }
    std::string InitialFolder() const override { return form_.InitialFolder(); }
    void SetInitialFolder(const std::string& folder) override { form_.SetInitialFolder(folder); }
    BandList& Bands() override { return bands_; }
    const BandList& Bands() const override { return bands_; }
    FontRecord PathFieldFont() const override { return PathFieldFontOf(*form_.Edit1); }
    void SetPathFieldFont(const FontRecord& font) override {
        ApplyPathFieldFont(*form_.Edit1, font);
    }
    int PixelsPerInch() const override { return form_.Edit1->logicalDpiY(); }

  private:
    TForm1& form_;
    WidgetPlacement placement_;
    CoolBarBands bands_;
};

} // namespace

void LoadMainWindowSettings(TForm1& form) {
    SettingsFile file = OpenSettingsFile();
    Form1Properties properties(form);
    LoadMainSettings(file.Store, file.ExecutableFolder, properties);
}

void SaveMainWindowSettings(TForm1& form) {
    SettingsFile file = OpenSettingsFile();
    Form1Properties properties(form);
    SaveMainSettings(file.Store, properties);
}
