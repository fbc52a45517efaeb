// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/DialogControls.h"

class QWidget;

// The settings dialogs' controls, found among a window's children by their
// object names (which are their control names).
class WidgetControls final : public DialogControls {
  public:
    explicit WidgetControls(QWidget& window) : window_(window) {}

    bool Checked(std::string_view control) const override;
    void SetChecked(std::string_view control, bool checked) override;
    int ItemIndex(std::string_view list) const override;
    void SetItemIndex(std::string_view list, int index) override;
    void SetEnabled(std::string_view control, bool enabled) override;

  private:
    QWidget& window_;
};
