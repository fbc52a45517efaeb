// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FileDrops.h"

#include "editor/UriList.h"

#include <QDropEvent>
#include <QMimeData>

namespace velmora {

// Reads the local paths out of a drop's URI list and settles the drop as a copy. The list is
// passed on as raw bytes, since going through a QString could alter names that are not UTF-8.
std::vector<std::string> DroppedPaths(const QMimeData* data) {
    const QString uriListFormat = QStringLiteral("text/uri-list");
    if (data == nullptr || !data->hasFormat(uriListFormat)) {
        return {};
    }
    return LocalPathsFromUriList(data->data(uriListFormat).toStdString());
}

bool AcceptAsCopy(QDropEvent* event) {
    if (!(event->possibleActions() & Qt::CopyAction)) {
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace velmora
