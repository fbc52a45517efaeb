// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>

#include <functional>

namespace velmora {

// Shows the dialog modally, runs the steps once it is up, and returns its
// result; a dialog the steps left open is closed with -1.
int ExecWith(QDialog& dialog, std::function<void()> steps);

// Clicks a check box or radio button on its indicator, where a click counts.
void ClickIndicator(QAbstractButton* button);

// Expects every item of the list to fit its text field, in the list's own font.
void ExpectEveryItemFits(QComboBox* list);

} // namespace velmora
