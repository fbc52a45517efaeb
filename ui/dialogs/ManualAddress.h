// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace velmora {

// The page to open for the user: the home page as configured, unless it is a
// local file that is not there (a program run from its build tree), and then
// the manual in the sources when that one is there.
QUrl ManualAddress(const QUrl& homePage, const QString& sourceManual);

} // namespace velmora
