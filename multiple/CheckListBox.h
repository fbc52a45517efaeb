// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

#include <string>
#include <vector>

// The file list of the multiple-file window: a list of paths with check
// marks, and the one control of that window that takes dropped files.
// Each item shows its path and keeps the path's own bytes, so that names
// that are not valid UTF-8 are rewritten under their real name.
class TCheckListBox : public QListWidget {
    Q_OBJECT

  public:
    explicit TCheckListBox(QWidget* parent = nullptr);

    void AppendPath(const std::string& path, bool checked);
    // Empty for an index outside the list.
    std::string PathAt(int index) const;
    bool CheckedAt(int index) const;
    void SetCheckedAt(int index, bool checked);

  signals:
    // The local paths of a drop, in the drop's order, used whole.
    void PathsDropped(const std::vector<std::string>& paths);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
