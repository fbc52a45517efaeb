// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ListMark.h"

#include "widgets/Contrast.h"

#include <QComboBox>
#include <QStyledItemDelegate>

namespace velmora {

namespace {

// A box of its own, so that every style shows the plain colour. A style's
// menu-like drop-down paints its items as parts of the box and would take
// this colour for its highlight too; items drawn as a plain item view take
// the view's palette instead.
void PaintBox(QComboBox& list, const QString& background, const QString& text) {
    if (qobject_cast<QStyledItemDelegate*>(list.itemDelegate()) == nullptr) {
        list.setItemDelegate(new QStyledItemDelegate(&list));
    }
    list.setStyleSheet(QStringLiteral("QComboBox { background-color: %1; color: %2; "
                                      "border: 1px solid palette(dark); "
                                      "border-radius: 2px; padding: 1px 4px; } "
                                      "QComboBox:disabled { background-color: palette(window); }")
                           .arg(background, text));
}

} // namespace

void MarkList(QComboBox& list, const QColor& mark) {
    PaintBox(list, mark.name(), TextColourOn(mark).name());
}

void UnmarkList(QComboBox& list) {
    PaintBox(list, QStringLiteral("palette(base)"), QStringLiteral("palette(text)"));
}

} // namespace velmora
