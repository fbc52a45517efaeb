// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "batch/FileRewrite.h"

#include <QSortFilterProxyModel>

namespace velmora {

// What the multiple-file list shows of its items: sorted by a column or in
// the order of listing, and all of them or only those a rewrite with the
// batch settings would change. Showing never moves an item's place.
class FileCheckListFilter : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    bool onlyToChange() const { return onlyToChange_; }
    void setOnlyToChange(bool on);
    // The choices the filter judges by; the batch settings may change.
    void setRewriteChoices(const RewriteChoices& choices);

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    bool onlyToChange_ = false;
    RewriteChoices choices_;
};

} // namespace velmora
