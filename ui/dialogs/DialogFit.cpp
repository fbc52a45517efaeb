// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogFit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace velmora {

namespace {

// Between a grown control and the next one in its row or column.
constexpr int kControlGap = 4;

enum class Axis { Horizontal, Vertical };

int Start(const QWidget& widget, Axis axis) {
    return axis == Axis::Horizontal ? widget.x() : widget.y();
}

int Extent(const QWidget& widget, Axis axis) {
    return axis == Axis::Horizontal ? widget.width() : widget.height();
}

// The placed controls of a container: its child widgets that are not
// windows of their own and that no layout places.
QList<QWidget*> PlacedChildren(const QWidget& container) {
    QList<QWidget*> placed;
    if (container.layout() != nullptr) {
        return placed;
    }
    for (QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            placed << child;
        }
    }
    return placed;
}

int FarEdge(const QList<QWidget*>& children, Axis axis) {
    int edge = 0;
    for (const QWidget* child : children) {
        edge = std::max(edge, Start(*child, axis) + Extent(*child, axis));
    }
    return edge;
}

void SetExtent(QWidget& widget, Axis axis, int extent) {
    QSize size = widget.size();
    (axis == Axis::Horizontal ? size.rwidth() : size.rheight()) = extent;
    if (widget.isWindow() && widget.minimumSize() == widget.maximumSize()) {
        widget.setFixedSize(size);
    } else {
        widget.resize(size);
    }
}

bool Overlap(int start1, int extent1, int start2, int extent2) {
    return start1 < start2 + extent2 && start2 < start1 + extent1;
}

// Whether the two controls share a row (Horizontal) or a column (Vertical).
bool InLine(const QWidget& first, const QWidget& second, Axis axis) {
    return axis == Axis::Horizontal
               ? Overlap(first.y(), first.height(), second.y(), second.height())
               : Overlap(first.x(), first.width(), second.x(), second.width());
}

void Grow(QWidget& control, Axis axis, int extent) {
    if (extent <= Extent(control, axis)) {
        return;
    }
    QWidget* container = control.isWindow() ? nullptr : control.parentWidget();
    if (container == nullptr) {
        SetExtent(control, axis, extent);
        return;
    }
    if (container->layout() != nullptr) {
        // The layout places the control; the container grows to the layout's least size.
        SetExtent(control, axis, extent);
        container->layout()->invalidate();
        const QSize least = container->layout()->minimumSize();
        Grow(*container, axis, axis == Axis::Horizontal ? least.width() : least.height());
        return;
    }
    const QList<QWidget*> siblings = PlacedChildren(*container);
    const int margin = std::max(0, Extent(*container, axis) - FarEdge(siblings, axis));
    const int oldEnd = Start(control, axis) + Extent(control, axis);
    const int newEnd = Start(control, axis) + extent;
    // The controls beyond the old edge move as far as the nearest one in
    // line needs to keep a gap, all of them, so that columns stay columns.
    int shift = 0;
    for (const QWidget* sibling : siblings) {
        if (sibling != &control && Start(*sibling, axis) >= oldEnd &&
            InLine(control, *sibling, axis)) {
            shift = std::max(shift, newEnd + kControlGap - Start(*sibling, axis));
        }
    }
    SetExtent(control, axis, extent);
    if (shift > 0) {
        for (QWidget* sibling : siblings) {
            if (sibling != &control && Start(*sibling, axis) >= oldEnd) {
                sibling->move(sibling->pos() +
                              (axis == Axis::Horizontal ? QPoint(shift, 0) : QPoint(0, shift)));
            }
        }
    }
    Grow(*container, axis, FarEdge(siblings, axis) + margin);
}

// The width of a push button's text with the button's own margins, without
// the least width some styles give every button.
int ButtonTextWidth(const QPushButton& button) {
    const QStyle* style = button.style();
    return button.fontMetrics().horizontalAdvance(QString(button.text()).remove('&')) +
           style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
}

} // namespace

int TextWidth(const QWidget& control) {
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        return ButtonTextWidth(*button);
    }
    if (qobject_cast<const QLabel*>(&control) != nullptr ||
        qobject_cast<const QAbstractButton*>(&control) != nullptr ||
        qobject_cast<const QComboBox*>(&control) != nullptr) {
        return control.sizeHint().width();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        return group->minimumSizeHint().width();
    }
    return 0;
}

namespace {

void FitChildren(QWidget& container) {
    for (QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) {
            continue;
        }
        FitChildren(*child);
        if (auto* group = qobject_cast<QGroupBox*>(child)) {
            ClearGroupTitle(*group);
        }
        GrowWidth(*child, TextWidth(*child));
        if (qobject_cast<QLabel*>(child) != nullptr) {
            GrowHeight(*child, child->sizeHint().height());
        }
    }
}

} // namespace

void GrowWidth(QWidget& control, int width) {
    Grow(control, Axis::Horizontal, width);
}

void GrowHeight(QWidget& control, int height) {
    Grow(control, Axis::Vertical, height);
}

void ClearGroupTitle(QGroupBox& group) {
    const QList<QWidget*> children = PlacedChildren(group);
    if (children.isEmpty() || group.title().isEmpty()) {
        return;
    }
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QStyle* style = group.style();
    const QRect title =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    // Below the title, and below the frame's top line where a style draws
    // the title above it.
    const QRect contents =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, &group);
    int top = group.height();
    for (const QWidget* child : children) {
        top = std::min(top, child->y());
    }
    const int delta = std::max(title.bottom() + 1, contents.top()) - top;
    if (delta <= 0) {
        return;
    }
    for (QWidget* child : children) {
        child->move(child->x(), child->y() + delta);
    }
    GrowHeight(group, group.height() + delta);
}

void FitToTexts(QWidget& window) {
    FitChildren(window);
}

} // namespace velmora
