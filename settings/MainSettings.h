// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/IniFile.h"
#include "settings/BandSettings.h"
#include "settings/FontRecord.h"
#include "settings/WindowPlace.h"

#include <string>

// What the main-window settings group needs of the main window.
class MainWindowProperties : public WindowPlacement {
  public:
    virtual bool FirstFrameOnly() const = 0;
    virtual void SetFirstFrameOnly(bool value) = 0;
    virtual bool DontUpdateTimeStamp() const = 0;
    virtual void SetDontUpdateTimeStamp(bool value) = 0;
    virtual std::string InitialFolder() const = 0;
    // Also makes it the folder in which the main open dialog starts.
    virtual void SetInitialFolder(const std::string& folder) = 0;
    virtual BandList& Bands() = 0;
    virtual const BandList& Bands() const = 0;
    virtual FontRecord PathFieldFont() const = 0;
    virtual void SetPathFieldFont(const FontRecord& font) = 0;
    // The screen's logical pixels per inch, for font sizes.
    virtual int PixelsPerInch() const = 0;
};

// Sections "Form", "Frame", "TimeStamp", "Folder", "CoolBar", "Font" and
// "Font\Style". Each pass runs in the order of the file's layout and stops
// silently at a step that fails; what came before stays. They return whether
// they ran to their end.
bool LoadMainSettings(const IniStore& store, const std::string& executableFolder,
                      MainWindowProperties& window);
bool SaveMainSettings(IniStore& store, const MainWindowProperties& window);
