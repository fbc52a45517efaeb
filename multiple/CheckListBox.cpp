// SPDX-License-Identifier: GPL-3.0-or-later
#include "multiple/CheckListBox.h"

#include "editor/FileDrops.h"

#include <QByteArray>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>

namespace {

// Keeps a checkable list of paths and reports dropped ones without adding them itself. AppendPath
// stores the raw bytes under this role beside the decoded text, and PathAt reads back those bytes,
// never the text. Drops leave through PathsDropped, whose receiver decides what is listed.
constexpr int PathRole = Qt::UserRole;

} // namespace

TCheckListBox::TCheckListBox(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void TCheckListBox::AppendPath(const std::string& path, bool checked) {
    const QByteArray bytes = QByteArray::fromStdString(path);
    auto* item = new QListWidgetItem(QFile::decodeName(bytes));
    item->setData(PathRole, bytes);
    // Leaves out the editable flag, so the shown text cannot drift from the stored bytes.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    addItem(item);
}

std::string TCheckListBox::PathAt(int index) const {
    const QListWidgetItem* entry = item(index);
    // item() gives null outside the list, which the accessors here turn into an empty path,
    // unchecked or no change.
    return entry ? entry->data(PathRole).toByteArray().toStdString() : std::string();
}

bool TCheckListBox::CheckedAt(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry && entry->checkState() == Qt::Checked;
}

void TCheckListBox::SetCheckedAt(int index, bool checked) {
    if (QListWidgetItem* entry = item(index))
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TCheckListBox::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPaths(event->mimeData()).empty())
        AcceptAsCopy(event);
}

void TCheckListBox::dragMoveEvent(QDragMoveEvent* event) {
    // Tested again on each move, since the base class would judge the drag by its own item
    // formats.
    if (!DroppedPaths(event->mimeData()).empty())
        AcceptAsCopy(event);
}

void TCheckListBox::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = DroppedPaths(event->mimeData());
    // Nothing is emitted unless the drop was accepted as a copy.
    if (paths.empty() || !AcceptAsCopy(event))
        return;
    emit PathsDropped(paths);
}
