// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CoolBar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// Shows a BandLayout on screen and turns mouse work into changes of it. Changes go into layout_
// first and then through Relayout, which places the controls, repaints and emits Resized when the
// height differs from the last one. Painting and hit testing compute the arrangement anew, so they
// agree with the current width. layout_ is indexed by position, but texts_, controls_ and
// designMinHeight_ by identifier, so IdAt must translate between them. Mouse tracking is on
// because the cursor changes over a grip with no button held.
TCoolBar::TCoolBar(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TCoolBar::AddBand(const QString& text, QWidget* control, int minWidth, int minHeight,
                       int width, bool breakBefore) {
    // The count before the add is the index the three vectors use next, so all of them must grow
    // together here.
    const int id = layout_.Count();
    texts_.push_back(text);
    controls_.push_back(control);
    designMinHeight_.push_back(minHeight);
    control->setParent(this);
    control->installEventFilter(this);
    layout_.Add(Band{id, 0, minWidth, minHeight, width, breakBefore});
    // Relayout needs the header width and the least height, so measuring comes first.
    MeasureBands();
    Relayout();
}

void TCoolBar::MoveBand(int from, int to) {
    layout_.Move(from, to);
    Relayout();
}

void TCoolBar::SetBandBreak(int position, bool breakBefore) {
    layout_.SetBreak(position, breakBefore);
    Relayout();
}

int TCoolBar::BandWidth(int position) const {
    // A bar without inner room has no useful arrangement, so the stored width is given instead.
    if (InnerWidth() <= 0)
        return layout_.Width(position);
    return Arranged().places.at(position).width;
}

void TCoolBar::SetBandWidth(int position, int width) {
    layout_.SetWidth(position, width);
    Relayout();
}

void TCoolBar::MaximizeBand(int position) {
    layout_.Maximize(position, InnerWidth());
    Relayout();
}

QRect TCoolBar::BandRect(int position) const {
    // Places are counted from inside the border: a band at 0, 0 in the layout stands at 1, 1 in
    // the bar.
    const BandPlace place = Arranged().places.at(position);
    return {Border + place.x, Border + place.y, place.width, place.height};
}

QSize TCoolBar::sizeHint() const {
    const int w = std::max(width(), minimumWidth());
    return {w, heightForWidth(w)};
}

QSize TCoolBar::minimumSizeHint() const {
    return {minimumWidth(), heightForWidth(std::max(width(), minimumWidth()))};
}

int TCoolBar::heightForWidth(int width) const {
    // The width includes both borders: 587 arranges the bands in 585, and the 2 pixels come back
    // in the height.
    return layout_.Arrange(width - 2 * Border).height + 2 * Border;
}

int TCoolBar::InnerWidth() const {
    return width() - 2 * Border;
}

void TCoolBar::MeasureBands() {
    for (int p = 0; p < layout_.Count(); ++p) {
        const int id = layout_.IdAt(p);
        const int textWidth =
            texts_[id].isEmpty() ? 0 : fontMetrics().horizontalAdvance(texts_[id]) + TextGap;
        // A band without text has a header of just the grip, 10; a text 30 pixels wide gives 10 +
        // 30 + 4 = 44.
        layout_.SetHeaderWidth(p, GripWidth + textWidth);
        layout_.SetMinHeight(p, std::max(designMinHeight_[id], controls_[id]->sizeHint().height()));
    }
}

void TCoolBar::Relayout() {
    const Arrangement arrangement = Arranged();
    for (int p = 0; p < layout_.Count(); ++p) {
        const BandPlace& place = arrangement.places[p];
        QWidget* control = controls_[layout_.IdAt(p)];
        const int header = layout_.At(p).headerWidth;
        const int room = place.height - 2 * BandLayout::VerticalPadding;
        // The control gets the height it wants, but no more than the row leaves between its
        // paddings.
        const int height =
            std::min(room, std::max(layout_.At(p).minHeight, control->sizeHint().height()));
        // Spare height is split above and below: a control of 24 in a place of 30 starts 3 down. A
        // header wider than the place gives width 0, not a negative one.
        control->setGeometry(Border + place.x + header,
                             Border + place.y + (place.height - height) / 2,
                             std::max(0, place.width - header), height);
    }
    update();
    const int height = arrangement.height + 2 * Border;
    // A listener may resize the window, which leads back here through resizeEvent. Storing the
    // height before the signal lets that inner call find it unchanged and stop.
    if (height != lastHeight_) {
        lastHeight_ = height;
        updateGeometry();
        emit Resized();
    }
}

bool TCoolBar::event(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        MeasureBands();
        Relayout();
    }
    return QWidget::event(event);
}

bool TCoolBar::eventFilter(QObject* watched, QEvent* event) {
    // A control whose font or style changed may want another height.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        MeasureBands();
        Relayout();
    }
    // The event is only watched; the base filter returns false, so the control still receives it.
    return QWidget::eventFilter(watched, event);
}

void TCoolBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

int TCoolBar::HeaderAt(const QPoint& point) const {
    for (int p = 0; p < layout_.Count(); ++p) {
        QRect header = BandRect(p);
        header.setWidth(layout_.At(p).headerWidth);
        if (header.contains(point))
            return p;
    }
    return -1;
}

void TCoolBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.setPen(pal.color(QPalette::Mid));
    // The outline reaches one pixel past the rectangle's size, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const Arrangement arrangement = Arranged();
    for (int p = 0; p < layout_.Count(); ++p) {
        const BandPlace& place = arrangement.places[p];
        const int x = Border + place.x;
        const int y = Border + place.y;
        // An etched line under every line of bands but the last.
        if (place.line + 1 < arrangement.lineCount) {
            const int lineY = y + place.height;
            painter.setPen(pal.color(QPalette::Mid));
            painter.drawLine(x, lineY, x + place.width + BandLayout::Separator - 1, lineY);
            painter.setPen(pal.color(QPalette::Light));
            painter.drawLine(x, lineY + 1, x + place.width + BandLayout::Separator - 1, lineY + 1);
        }
        // The grip: two raised ridges.
        for (int ridge = 0; ridge < 2; ++ridge) {
            // The ridges take columns 2 to 3 and 5 to 6 of the 10 wide grip.
            const int gx = x + 2 + ridge * 3;
            painter.setPen(pal.color(QPalette::Light));
            painter.drawLine(gx, y + 3, gx, y + place.height - 4);
            painter.setPen(pal.color(QPalette::Dark));
            painter.drawLine(gx + 1, y + 3, gx + 1, y + place.height - 4);
        }
        const QString& text = texts_[layout_.IdAt(p)];
        if (!text.isEmpty()) {
            painter.setPen(pal.color(QPalette::WindowText));
            painter.drawText(
                QRect(x + GripWidth, y, layout_.At(p).headerWidth - GripWidth, place.height),
                Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
}

void TCoolBar::mousePressEvent(QMouseEvent* event) {
    const int position =
        event->button() == Qt::LeftButton ? HeaderAt(event->position().toPoint()) : -1;
    if (position < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The identifier is kept, not the position, since dragging can reorder the bands.
    draggedId_ = layout_.IdAt(position);
    // Keeps the grabbed spot under the pointer: pressing at 105 on a band at 100 stores 105 - 1 -
    // 100 = 4, and moving to 125 then asks for 125 - 1 - 4 = 120.
    dragOffset_ = event->position().toPoint().x() - Border - Arranged().places[position].x;
}

void TCoolBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (draggedId_ < 0) {
        if (HeaderAt(point) >= 0)
            setCursor(Qt::SizeAllCursor);
        else
            unsetCursor();
        return;
    }
    // The position is looked up on every move, as the move before may have changed it.
    layout_.Drag(layout_.PositionOf(draggedId_), point.x() - Border - dragOffset_,
                 point.y() - Border, InnerWidth());
    Relayout();
}

void TCoolBar::mouseReleaseEvent(QMouseEvent* event) {
    if (draggedId_ >= 0 && event->button() == Qt::LeftButton)
        draggedId_ = -1;
    QWidget::mouseReleaseEvent(event);
}

void TCoolBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double-click here instead of to mousePressEvent, so it starts
    // no drag.
    const int position = HeaderAt(event->position().toPoint());
    if (position >= 0 && event->button() == Qt::LeftButton)
        MaximizeBand(position);
    else
        QWidget::mouseDoubleClickEvent(event);
}
