// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/MessageDialogDesign.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// The four flag lists, in the order of the tool area.
enum class FlagList { Private, Original, Copyright, Emphasis };
inline constexpr FlagList kAllFlagLists[] = {FlagList::Private, FlagList::Original,
                                             FlagList::Copyright, FlagList::Emphasis};

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// What the single-file editing flows need of the main window. The Qt window
// implements it over its controls; tests implement it with a recording fake.
class EditorView {
  public:
    virtual ~EditorView() = default;

    // Shows the dialog modally and returns the result of the button pressed
    // (DialogResult), or another number when it was closed some other way.
    virtual int ShowDialog(const DialogShowing& showing) = 0;
    // Runs the open dialog starting in initialFolder; the chosen path, or
    // nothing when the user cancelled.
    virtual std::optional<std::string> RunOpenDialog(const std::string& initialFolder) = 0;

    // The open file's full path; empty while none is open.
    virtual void SetPathText(const std::string& path) = 0;
    // Whether the open file has changes not yet saved.
    virtual void SetModified(bool modified) = 0;
    // A remark on the file that asks for no answer, shown without stopping
    // the user; empty takes it away.
    virtual void SetNote(const std::string& text) = 0;
    virtual void EnableFlagLists(bool enabled) = 0;
    // The Save menu item and the Save tool button, together.
    virtual void EnableSave(bool enabled) = 0;
    // Selects an item without running the list's change handler.
    virtual void SelectFlag(FlagList list, int index) = 0;
    virtual void SetListColour(FlagList list, Rgb colour) = 0;
    // Gives the main window the keyboard focus and brings the program to the front.
    virtual void BringToFront() = 0;
};

} // namespace velmora
