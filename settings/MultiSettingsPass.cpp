// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/MultiSettingsPass.h"

namespace {

// Reads and writes the multiple-file window's place and options under one section. The load gives
// each key a fallback, so a store without the section still yields a full set, and it applies the
// place through WindowPlacement. The save asks WindowPlacement for the place and chains its
// writes. Each key is spelled once in either function, so a new option must go into both under the
// same name.
constexpr const char* Section = "Multi";

} // namespace

void LoadMultiSettings(const IniStore& store, const std::string& executableFolder,
                       WindowPlacement& window, MultiSettings& settings) {
    WindowPlace place;
    place.Top = store.ReadInteger(Section, "Top", 200);
    place.Left = store.ReadInteger(Section, "Left", 200);
    place.Width = store.ReadInteger(Section, "Width", 470);
    place.Height = store.ReadInteger(Section, "Height", 200);
    // Set once from all four values, so the window never takes a half-read place.
    window.SetPlace(place);
    // Without stored values these five switches start on, while NoErrorDbox and the four flags
    // start off.
    settings.FirstFrameOnly = store.ReadBool(Section, "FirstFrameOnly", true);
    settings.NotUpdateTimeStamp = store.ReadBool(Section, "NotUpdateTimeStamp", true);
    settings.RemoveItems = store.ReadBool(Section, "RemoveItems", true);
    settings.CheckItems = store.ReadBool(Section, "CheckItems", true);
    settings.SubDirectories = store.ReadBool(Section, "SubDirectories", true);
    settings.NoErrorDbox = store.ReadBool(Section, "NoErrorDbox", false);
    settings.InitialFolder = store.ReadString(Section, "InitialFolder", executableFolder);
    settings.Private = store.ReadBool(Section, "Private", false);
    settings.Original = store.ReadBool(Section, "Original", false);
    settings.Copyrighted = store.ReadBool(Section, "Copyrighted", false);
    settings.Emphasis = store.ReadBool(Section, "Emphasis", false);
    // A hand-edited 7 is kept here as it is. ShowMultiSetting shows it as no pick, and the field
    // changes to -1 only when OK stores the dialog.
    settings.PrivateIndex = store.ReadInteger(Section, "PrivateIndex", 0);
    settings.OriginalIndex = store.ReadInteger(Section, "OriginalIndex", 0);
    settings.CopyrightedIndex = store.ReadInteger(Section, "CopyrightedIndex", 0);
    settings.EmphasisIndex = store.ReadInteger(Section, "EmphasisIndex", 0);
}

bool SaveMultiSettings(IniStore& store, const WindowPlacement& window,
                       const MultiSettings& settings) {
    const WindowPlace place = window.Place();
    // && runs left to right and ends at the first false, so the operand order is the write order.
    // If Width fails, Top and Left have been written, and Height and the options are not
    // attempted.
    return store.WriteInteger(Section, "Top", place.Top) &&
           store.WriteInteger(Section, "Left", place.Left) &&
           store.WriteInteger(Section, "Width", place.Width) &&
           store.WriteInteger(Section, "Height", place.Height) &&
           store.WriteBool(Section, "FirstFrameOnly", settings.FirstFrameOnly) &&
           store.WriteBool(Section, "NotUpdateTimeStamp", settings.NotUpdateTimeStamp) &&
           store.WriteBool(Section, "RemoveItems", settings.RemoveItems) &&
           store.WriteBool(Section, "CheckItems", settings.CheckItems) &&
           store.WriteBool(Section, "SubDirectories", settings.SubDirectories) &&
           store.WriteBool(Section, "NoErrorDbox", settings.NoErrorDbox) &&
           store.WriteString(Section, "InitialFolder", settings.InitialFolder) &&
           store.WriteBool(Section, "Private", settings.Private) &&
           store.WriteBool(Section, "Original", settings.Original) &&
           store.WriteBool(Section, "Copyrighted", settings.Copyrighted) &&
           store.WriteBool(Section, "Emphasis", settings.Emphasis) &&
           store.WriteInteger(Section, "PrivateIndex", settings.PrivateIndex) &&
           store.WriteInteger(Section, "OriginalIndex", settings.OriginalIndex) &&
           store.WriteInteger(Section, "CopyrightedIndex", settings.CopyrightedIndex) &&
           store.WriteInteger(Section, "EmphasisIndex", settings.EmphasisIndex);
}
