// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/WidgetControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QWidget>

namespace {

// Carries out name-based control access on real widgets. Each call searches the window's
// descendants by object name and type, so nothing is cached. A control that is not found reads as
// unchecked or as -1, and setting it does nothing.
template <typename Control> Control* Find(const QWidget& window, std::string_view name) {
    return window.findChild<Control*>(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

} // namespace

bool WidgetControls::Checked(std::string_view control) const {
    // QAbstractButton covers check boxes and radio buttons alike.
    const auto* button = Find<QAbstractButton>(window_, control);
    return button != nullptr && button->isChecked();
}

void WidgetControls::SetChecked(std::string_view control, bool checked) {
    if (auto* button = Find<QAbstractButton>(window_, control))
        button->setChecked(checked);
}

int WidgetControls::ItemIndex(std::string_view list) const {
    const auto* box = Find<QComboBox>(window_, list);
    return box != nullptr ? box->currentIndex() : -1;
}

void WidgetControls::SetItemIndex(std::string_view list, int index) {
    // With four items, index 3 is selected and 4 clears the pick.
    if (auto* box = Find<QComboBox>(window_, list))
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

void WidgetControls::SetEnabled(std::string_view control, bool enabled) {
    if (auto* widget = Find<QWidget>(window_, control))
        widget->setEnabled(enabled);
}
