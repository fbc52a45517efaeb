// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ManualAddress.h"

#include <QFileInfo>

namespace velmora {

// Passes non-local addresses on without a disk check; a missing local page gives way to the source
// manual only if that file exists.
QUrl ManualAddress(const QUrl& homePage, const QString& sourceManual) {
    if (!homePage.isLocalFile() || QFileInfo::exists(homePage.toLocalFile())) {
        return homePage;
    }
    if (!sourceManual.isEmpty() && QFileInfo::exists(sourceManual)) {
        return QUrl::fromLocalFile(sourceManual);
    }
    return homePage;
}

} // namespace velmora
