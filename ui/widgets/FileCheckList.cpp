// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FileCheckList.h"

#include "engine/FlagNames.h"
#include "widgets/FileCheckListFilter.h"
#include "widgets/FileCheckListModel.h"
#include "widgets/FileDrops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>

namespace velmora {

// Lists files with a check state each, in a tree view over two models: items_ keeps the rows in
// the order of listing, and shown_ sorts and filters them for display. Indexes in the public
// methods are places in items_, so a row taken from the view must pass through mapToSource first.
// Dropped files are only reported by pathsDropped, and adding them is up to the receiver. Column
// widths come from the font, sample texts and the viewport, not from the listed rows.
FileCheckList::FileCheckList(QWidget* parent)
    : QTreeView(parent), items_(new FileCheckListModel(this)),
      shown_(new FileCheckListFilter(this)) {
    shown_->setSourceModel(items_);
    shown_->setSortRole(FileCheckListModel::kSortRole);
    setModel(shown_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A long path keeps its file name in sight.
    setTextElideMode(Qt::ElideLeft);
    // Until a column is chosen, and after its third click, the items show
    // in the order of listing.
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    header()->setSortIndicatorClearable(true);
    header()->setStretchLastSection(false);
    // Turning sorting on sorts at once by the header's indicator, so the indicator has to be
    // cleared before this line.
    setSortingEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    fitColumns();
}

int FileCheckList::count() const {
    return items_->rowCount();
}

void FileCheckList::appendPaths(const std::vector<std::string>& paths, bool checked) {
    items_->appendPaths(paths, checked);
}

std::string FileCheckList::pathAt(int index) const {
    return items_->pathAt(index);
}

bool FileCheckList::checkedAt(int index) const {
    return items_->checkedAt(index);
}

void FileCheckList::setCheckedAt(int index, bool checked) {
    items_->setCheckedAt(index, checked);
}

void FileCheckList::removeAt(int index) {
    // The view would move its cursor to a neighbour and lay out every row
    // at once to place it: for each item a batch takes off.
    if (shown_->mapToSource(currentIndex()).row() == index) {
        selectionModel()->clearCurrentIndex();
    }
    // Later items move up one place, so a caller that removes several by index should go from the
    // highest to the lowest.
    items_->removeItem(index);
}

void FileCheckList::clearItems() {
    items_->clearItems();
}

FileFacts FileCheckList::factsAt(int index) const {
    return items_->factsAt(index);
}

void FileCheckList::showFacts(const std::vector<FileFinding>& findings) {
    items_->showFacts(findings);
}

// Gives places in items_ in ascending order, whatever the sorting on screen: rows shown in the
// order 5, 2, 9 come back as 2, 5, 9. With nothing selected the current row stands in, and without
// one the result is empty.
std::vector<int> FileCheckList::selectedItems() const {
    std::vector<int> places;
    for (const QModelIndex& row : selectionModel()->selectedRows()) {
        places.push_back(shown_->mapToSource(row).row());
    }
    if (places.empty() && currentIndex().isValid()) {
        places.push_back(shown_->mapToSource(currentIndex()).row());
    }
    std::sort(places.begin(), places.end());
    return places;
}

void FileCheckList::setOnlyToChange(bool on, const RewriteChoices& choices) {
    // The choices go in before the switch, so the filter is not turned on with old ones.
    shown_->setRewriteChoices(choices);
    shown_->setOnlyToChange(on);
}

void FileCheckList::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier ||
        !currentIndex().isValid()) {
        QTreeView::keyPressEvent(event);
        return;
    }
    // The current row decides for the whole selection: if it is unchecked, a mixed selection ends
    // up all checked instead of each row flipping. The places are collected once before the loop,
    // so sorting or filtering set off by a change cannot disturb them.
    const bool check = !checkedAt(shown_->mapToSource(currentIndex()).row());
    for (int place : selectedItems()) {
        setCheckedAt(place, check);
    }
    event->accept();
}

void FileCheckList::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitColumns();
    }
}

void FileCheckList::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    fitPathColumn();
}

void FileCheckList::fitColumns() {
    const QFontMetrics metrics(font());
    // Room for the style's margin on both sides and one more letter, so that texts do not touch
    // the next column.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) +
                       metrics.horizontalAdvance("M");
    auto fit = [&](int column, QStringList texts) {
        // The column's heading is measured too, so a heading longer than the sample texts still
        // fits.
        texts.append(items_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        int width = 0;
        for (const QString& text : texts) {
            width = std::max(width, metrics.horizontalAdvance(text));
        }
        setColumnWidth(column, width + margin);
    };
    for (int column : {FileCheckListModel::PrivateColumn, FileCheckListModel::OriginalColumn,
                       FileCheckListModel::CopyrightColumn}) {
        fit(column, {QString(kNoYesNames[1]) + ", mixed"});
    }
    QStringList emphasis;
    for (const char* name : kEmphasisNames) {
        emphasis.append(name);
    }
    fit(FileCheckListModel::EmphasisColumn, emphasis);
    fit(FileCheckListModel::HealthColumn, {"mixed flags", "cut short at byte 99999"});
    // The path column takes what the others leave, so it has to come last.
    fitPathColumn();
}

void FileCheckList::fitPathColumn() {
    int others = 0;
    for (int column = FileCheckListModel::PrivateColumn; column < FileCheckListModel::ColumnCount;
         ++column) {
        others += columnWidth(column);
    }
    const int width = viewport()->width();
    // In a viewport of 800 pixels, others of 500 leave 300 for the path. Others of 700 would leave
    // 100, so the path gets a quarter, 200, and the columns together are wider than the view.
    setColumnWidth(FileCheckListModel::PathColumn, std::max(width - others, width / 4));
}

void FileCheckList::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPaths(event->mimeData()).empty()) {
        AcceptAsCopy(event);
    }
}

void FileCheckList::dragMoveEvent(QDragMoveEvent* event) {
    // Accepting the enter event is not enough: the base class would judge each move by the model's
    // own drop rules and could refuse it.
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
