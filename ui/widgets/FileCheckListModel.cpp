// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FileCheckListModel.h"

#include "widgets/PathText.h"

#include <algorithm>

namespace velmora {

namespace {

// Keeps the listed files in a deque whose indexes are the rows, and answers the view's queries for
// each column from it. Incoming facts name files by path, so showFacts goes through rowOf, which
// looks the path up in a map from path to row. Appending extends that map at once, while a removal
// only marks it stale and the next rowOf rebuilds it. A row outside the list yields empty values
// or is passed over. The header texts here must keep the order of the Column enum, which indexes
// them.
constexpr const char* kHeaders[] = {"File",        "Private",  "Original",
                                    "Copyrighted", "Emphasis", "Health"};

FlagField FieldOf(int column) {
    return kFlagFields[static_cast<size_t>(column - FileCheckListModel::PrivateColumn)];
}

bool IsFlagColumn(int column) {
    return column >= FileCheckListModel::PrivateColumn &&
           column <= FileCheckListModel::EmphasisColumn;
}

} // namespace

int FileCheckListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is an item, and items have no children.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

int FileCheckListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileCheckListModel::display(const Item& item, int column) const {
    if (column == PathColumn) {
        return item.text;
    }
    if (IsFlagColumn(column)) {
        return QString::fromStdString(FlagText(item.facts, FieldOf(column)));
    }
    return QString::fromLocal8Bit(HealthText(item.facts));
}

QVariant FileCheckListModel::sortKey(const Item& item, int column) const {
    if (IsFlagColumn(column)) {
        return FlagOrder(item.facts, FieldOf(column));
    }
    return display(item, column);
}

QVariant FileCheckListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !holds(index.row())) {
        return {};
    }
    const Item& item = items_[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return display(item, index.column());
    case Qt::ToolTipRole:
        // The path and the health may be cut short in their columns.
        return index.column() == PathColumn || index.column() == HealthColumn
                   ? display(item, index.column())
                   : QVariant();
    case Qt::CheckStateRole:
        return index.column() == PathColumn ? (item.checked ? Qt::Checked : Qt::Unchecked)
                                            : QVariant();
    case kSortRole:
        return sortKey(item, index.column());
    default:
        return {};
    }
}

bool FileCheckListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // An invalid index has column -1, so the column test refuses it as well.
    if (role != Qt::CheckStateRole || index.column() != PathColumn || !holds(index.row())) {
        return false;
    }
    // Any state other than Checked clears the mark. setCheckedAt emits dataChanged itself, so
    // nothing is emitted here.
    setCheckedAt(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags FileCheckListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == PathColumn ? flags | Qt::ItemIsUserCheckable : flags;
}

QVariant FileCheckListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount) {
        return {};
    }
    return QString(kHeaders[section]);
}

void FileCheckListModel::appendPaths(const std::vector<std::string>& paths, bool checked) {
    if (paths.empty()) {
        return;
    }
    const int first = static_cast<int>(items_.size());
    // The last row is inclusive: three paths added to five items take rows 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(paths.size()) - 1);
    for (const std::string& path : paths) {
        // The size before the push is the new item's row. A path listed again has its entry moved
        // to the later row, just as the rebuild in rowOf leaves it.
        rows_[path] = static_cast<int>(items_.size());
        items_.push_back({path, PathToText(path), checked, {}});
    }
    endInsertRows();
}

void FileCheckListModel::removeItem(int row) {
    if (!holds(row)) {
        return;
    }
    beginRemoveRows({}, row, row);
    items_.erase(items_.begin() + row);
    // Every later item moves up one place, so its entry in rows_ is off by one until rowOf
    // rebuilds the map.
    rowsStale_ = true;
    endRemoveRows();
}

void FileCheckListModel::clearItems() {
    beginResetModel();
    items_.clear();
    rows_.clear();
    rowsStale_ = false;
    endResetModel();
}

std::string FileCheckListModel::pathAt(int row) const {
    return holds(row) ? items_[static_cast<size_t>(row)].path : std::string();
}

bool FileCheckListModel::checkedAt(int row) const {
    return holds(row) && items_[static_cast<size_t>(row)].checked;
}

void FileCheckListModel::setCheckedAt(int row, bool checked) {
    // A mark that already stands as asked emits no signal.
    if (!holds(row) || items_[static_cast<size_t>(row)].checked == checked) {
        return;
    }
    items_[static_cast<size_t>(row)].checked = checked;
    const QModelIndex at = index(row, PathColumn);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

FileFacts FileCheckListModel::factsAt(int row) const {
    return holds(row) ? items_[static_cast<size_t>(row)].facts : FileFacts();
}

int FileCheckListModel::rowOf(const std::string& path) {
    // Removals are many during a batch that takes rewritten items off: the
    // places are counted again once, when facts next arrive.
    if (rowsStale_) {
        rows_.clear();
        for (size_t row = 0; row < items_.size(); ++row) {
            rows_[items_[row].path] = static_cast<int>(row);
        }
        rowsStale_ = false;
    }
    const auto found = rows_.find(path);
    return found != rows_.end() ? found->second : -1;
}

void FileCheckListModel::showFacts(const std::vector<FileFinding>& findings) {
    // The range starts out empty, with top past the end and bottom before the start. Facts for
    // rows 9 and 4 leave top at 4 and bottom at 9, so one signal covers rows 4 to 9, including
    // those between that did not change.
    int top = static_cast<int>(items_.size());
    int bottom = -1;
    for (const FileFinding& finding : findings) {
        const int row = rowOf(finding.path);
        if (row < 0) {
            continue;
        }
        items_[static_cast<size_t>(row)].facts = finding.facts;
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    }
    // bottom is still -1 when no finding named a listed path, and then there is no range to
    // report.
    if (bottom >= 0) {
        emit dataChanged(index(top, PrivateColumn), index(bottom, HealthColumn));
    }
}

} // namespace velmora
