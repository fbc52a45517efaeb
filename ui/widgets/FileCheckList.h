// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/FileFacts.h"
#include "batch/FileRewrite.h"

#include <QTreeView>

#include <string>
#include <vector>

namespace velmora {

class FileCheckListFilter;
class FileCheckListModel;

// The file list of the multiple-file window: paths with check marks, with
// what each file is marked as in columns that sort, and the one control of
// that window that takes dropped files. Each item keeps the path's own bytes,
// so that names that are not valid UTF-8 are rewritten under their real name.
//
// Items are reached by their place in the order of listing, which the batch
// walks, whatever order the columns show them in and whether the filter
// hides them.
class FileCheckList : public QTreeView {
    Q_OBJECT

  public:
    explicit FileCheckList(QWidget* parent = nullptr);

    int count() const;
    void appendPaths(const std::vector<std::string>& paths, bool checked);
    // Empty for an index outside the list.
    std::string pathAt(int index) const;
    bool checkedAt(int index) const;
    void setCheckedAt(int index, bool checked);
    void removeAt(int index);
    void clearItems();
    FileFacts factsAt(int index) const;
    void showFacts(const std::vector<FileFinding>& findings);
    // The places of the selected items, in the order of listing; with none
    // selected, the place of the item the keyboard stands on, if any.
    std::vector<int> selectedItems() const;
    // Whether only the files a rewrite with these choices would change show.
    void setOnlyToChange(bool on, const RewriteChoices& choices);

  signals:
    // The local paths of a drop, in the drop's order, used whole.
    void pathsDropped(const std::vector<std::string>& paths);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Space checks, or unchecks, every selected item, whatever column the
    // cursor stands in.
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The flag and health columns as wide as their usual texts; the path
    // takes what the view leaves, and at least a quarter of it.
    void fitColumns();
    void fitPathColumn();

    FileCheckListModel* items_;
    FileCheckListFilter* shown_;
};

} // namespace velmora
