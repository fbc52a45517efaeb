// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FileCheckListFilter.h"

#include "widgets/FileCheckListModel.h"

namespace velmora {

// Narrows the list to the files a rewrite would change, by asking the source model for each row's
// facts and testing them against the stored choices.
void FileCheckListFilter::setOnlyToChange(bool on) {
    if (on != onlyToChange_) {
        onlyToChange_ = on;
        invalidateFilter();
    }
}

void FileCheckListFilter::setRewriteChoices(const RewriteChoices& choices) {
    choices_ = choices;
    // With the filter off every row passes, so new choices are only stored until it is turned on.
    if (onlyToChange_) {
        invalidateFilter();
    }
}

bool FileCheckListFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (!onlyToChange_) {
        return true;
    }
    const auto* items = static_cast<const FileCheckListModel*>(sourceModel());
    return RewriteWouldChange(items->factsAt(sourceRow), choices_);
}

} // namespace velmora
