// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// What the settings dialogs' logic needs of their controls, each named by its
// control name: check marks of check boxes and radio buttons, the picked item
// of pick-only lists, and enabling.
class DialogControls {
  public:
    virtual ~DialogControls() = default;
    virtual bool Checked(std::string_view control) const = 0;
    virtual void SetChecked(std::string_view control, bool checked) = 0;
    // -1 when no item is picked.
    virtual int ItemIndex(std::string_view list) const = 0;
    // An index that names no item leaves the list without a pick.
    virtual void SetItemIndex(std::string_view list, int index) = 0;
    virtual void SetEnabled(std::string_view control, bool enabled) = 0;
};
