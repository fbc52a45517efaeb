// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/FileFacts.h"

#include <QAbstractTableModel>
#include <QString>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {

// The items of the multiple-file list, in the order in which they were
// listed: each a path with its check mark and what was read of the file, in
// six columns. Rows are the items' places, the ones the batch walks.
class FileCheckListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column {
        PathColumn,
        PrivateColumn,
        OriginalColumn,
        CopyrightColumn,
        EmphasisColumn,
        HealthColumn,
        ColumnCount
    };
    // What the columns sort by: the path's text, a flag's value, the health's text.
    static constexpr int kSortRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void appendPaths(const std::vector<std::string>& paths, bool checked);
    void removeItem(int row);
    void clearItems();
    // Rows outside the list give an empty path, no check mark and no facts.
    std::string pathAt(int row) const;
    bool checkedAt(int row) const;
    void setCheckedAt(int row, bool checked);
    FileFacts factsAt(int row) const;
    // Gives listed paths their facts; other paths are passed over.
    void showFacts(const std::vector<FileFinding>& findings);

  private:
    struct Item {
        std::string path;
        QString text;
        bool checked = false;
        FileFacts facts;
    };

    bool holds(int row) const { return row >= 0 && row < static_cast<int>(items_.size()); }
    QVariant display(const Item& item, int column) const;
    QVariant sortKey(const Item& item, int column) const;
    int rowOf(const std::string& path);

    // A batch that takes rewritten items off removes them from the top.
    std::deque<Item> items_;
    // The row of each path, made afresh when asked for after a removal.
    std::unordered_map<std::string, int> rows_;
    bool rowsStale_ = false;
};

} // namespace velmora
