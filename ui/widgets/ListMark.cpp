// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ListMark.h"

#include <QComboBox>
#include <QStyledItemDelegate>

#include <cmath>

namespace velmora {

namespace {

double Luminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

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

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor TextColourOn(const QColor& background) {
    return ContrastRatio(background, Qt::black) >= ContrastRatio(background, Qt::white)
               ? QColor(Qt::black)
               : QColor(Qt::white);
}

void MarkList(QComboBox& list, const QColor& mark) {
    PaintBox(list, mark.name(), TextColourOn(mark).name());
}

void UnmarkList(QComboBox& list) {
    PaintBox(list, QStringLiteral("palette(base)"), QStringLiteral("palette(text)"));
}

} // namespace velmora
