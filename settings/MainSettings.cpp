// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/MainSettings.h"

#include "settings/FontSettings.h"

// Moves settings between a store and the main window, which is reached only through an interface.
// Loading applies each group to the window as soon as it is read. Saving is one chain of writes
// that ends at the first failure.
bool LoadMainSettings(const IniStore& store, const std::string& executableFolder,
                      MainWindowProperties& window) {
    WindowPlace place;
    place.Top = store.ReadInteger("Form", "Top", 100);
    place.Left = store.ReadInteger("Form", "Left", 100);
    place.Width = store.ReadInteger("Form", "Width", 587);
    place.Height = store.ReadInteger("Form", "Height", 133);
    // The four numbers go over in one call, so the window is placed once.
    window.SetPlace(place);
    window.SetFirstFrameOnly(store.ReadBool("Frame", "FirstOnly", true));
    window.SetDontUpdateTimeStamp(store.ReadBool("TimeStamp", "NotUpdate", true));
    window.SetInitialFolder(store.ReadString("Folder", "Init", executableFolder));
    // The only step here that can end the load early: the font then stays unset, with place, flags
    // and folder already applied.
    if (!RestoreBandLayout(store, window.Bands()))
        return false;
    window.SetPathFieldFont(LoadPathFieldFont(store, window.PixelsPerInch()));
    return true;
}

bool SaveMainSettings(IniStore& store, const MainWindowProperties& window) {
    const WindowPlace place = window.Place();
    // The font is written before the bands, so a failed font write leaves the bands unwritten too.
    return store.WriteInteger("Form", "Top", place.Top) &&
           store.WriteInteger("Form", "Left", place.Left) &&
           store.WriteInteger("Form", "Width", place.Width) &&
           store.WriteInteger("Form", "Height", place.Height) &&
           store.WriteBool("Frame", "FirstOnly", window.FirstFrameOnly()) &&
           store.WriteBool("TimeStamp", "NotUpdate", window.DontUpdateTimeStamp()) &&
           store.WriteString("Folder", "Init", window.InitialFolder()) &&
           SavePathFieldFont(store, window.PathFieldFont(), window.PixelsPerInch()) &&
           SaveBandLayout(store, window.Bands());
}
