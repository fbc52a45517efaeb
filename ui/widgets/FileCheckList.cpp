// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FileCheckList.h"

#include "widgets/FileDrops.h"

#include <QByteArray>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>

namespace velmora {

namespace {

constexpr int kPathRole = Qt::UserRole;

} // namespace

FileCheckList::FileCheckList(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void FileCheckList::appendPath(const std::string& path, bool checked) {
    const QByteArray bytes = QByteArray::fromStdString(path);
    auto* item = new QListWidgetItem(QFile::decodeName(bytes));
    item->setData(kPathRole, bytes);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    addItem(item);
}

std::string FileCheckList::pathAt(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(kPathRole).toByteArray().toStdString() : std::string();
}

bool FileCheckList::checkedAt(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry && entry->checkState() == Qt::Checked;
}

void FileCheckList::setCheckedAt(int index, bool checked) {
    if (QListWidgetItem* entry = item(index)) {
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void FileCheckList::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPaths(event->mimeData()).empty()) {
        AcceptAsCopy(event);
    }
}

void FileCheckList::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedPaths(event->mimeData()).empty()) {
        AcceptAsCopy(event);
    }
}

void FileCheckList::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = DroppedPaths(event->mimeData());
    if (paths.empty() || !AcceptAsCopy(event)) {
        return;
    }
    emit pathsDropped(paths);
}

} // namespace velmora
