// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

#include <string>
#include <vector>

namespace velmora {

// The file list of the multiple-file window: a list of paths with check
// marks, and the one control of that window that takes dropped files.
// Each item shows its path and keeps the path's own bytes, so that names
// that are not valid UTF-8 are rewritten under their real name.
class FileCheckList : public QListWidget {
    Q_OBJECT

  public:
    explicit FileCheckList(QWidget* parent = nullptr);

    void appendPath(const std::string& path, bool checked);
    // Empty for an index outside the list.
    std::string pathAt(int index) const;
    bool checkedAt(int index) const;
    void setCheckedAt(int index, bool checked);

  signals:
    // The local paths of a drop, in the drop's order, used whole.
    void pathsDropped(const std::vector<std::string>& paths);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace velmora
