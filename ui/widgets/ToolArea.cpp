// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ToolArea.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace velmora {

// Lays out a bar of movable bands and lets the user rearrange them with the mouse. Order, row
// breaks and widths live in layout_, while texts, labels and controls lie in vectors indexed by
// identifier, so code that walks positions goes through IdAt to reach them. Changes go into
// layout_ and then through relayout, which places the children, repaints and tells of a new
// height. Font, style and layout request events measure the bands again first, as header widths
// and least sizes come from fonts and size hints.
ToolArea::ToolArea(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ToolArea::addBand(const QString& text, QWidget* control, int minWidth, int minHeight,
                       int width, bool breakBefore) {
    const int id = layout_.Count();
    texts_.push_back(text);
    QLabel* label = nullptr;
    if (!text.isEmpty()) {
        // A label with the control as its buddy, so that a screen reader
        // tells the control by it; the mouse goes through it to the grip.
        label = new QLabel(text, this);
        label->setBuddy(control);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // A band without text stores a null label, so that the identifier stays a valid index into all
    // the vectors.
    labels_.push_back(label);
    controls_.push_back(control);
    designMinWidth_.push_back(minWidth);
    designMinHeight_.push_back(minHeight);
    // As its parent, the bar now owns the control and deletes it with its other children.
    control->setParent(this);
    control->installEventFilter(this);
    if (control->accessibleName().isEmpty()) {
        // One trailing colon is dropped, so "Size:" names the control "Size". A name the control
        // already has is kept.
        control->setAccessibleName(text.chopped(text.endsWith(':') ? 1 : 0).trimmed());
    }
    layout_.Add(Band{id, 0, minWidth, minHeight, width, breakBefore});
    // Needs the vectors filled for the new band, and must come before relayout, which reads the
    // header width and least height set here.
    measureBands();
    relayout();
}

void ToolArea::moveBand(int from, int to) {
    layout_.Move(from, to);
    relayout();
}

void ToolArea::setBandBreak(int position, bool breakBefore) {
    layout_.SetBreak(position, breakBefore);
    relayout();
}

int ToolArea::bandWidth(int position) const {
    if (innerWidth() <= 0) {
        // With no room inside the border there is no useful arrangement yet, so the stored width
        // is given.
        return layout_.Width(position);
    }
    return arranged().places.at(position).width;
}

void ToolArea::setBandWidth(int position, int width) {
    layout_.SetWidth(position, width);
    relayout();
}

void ToolArea::maximizeBand(int position) {
    layout_.Maximize(position, innerWidth());
    relayout();
}

QRect ToolArea::bandRect(int position) const {
    const BandPlace place = arranged().places.at(position);
    return {kBorder + place.x, kBorder + place.y, place.width, place.height};
}

std::vector<BandState> ToolArea::bands() const {
    std::vector<BandState> states;
    for (int p = 0; p < bandCount(); ++p) {
        states.push_back({bandIdAt(p), bandBreak(p), bandWidth(p)});
    }
    return states;
}

void ToolArea::setBands(const std::vector<BandState>& bands) {
    int target = 0;
    for (const BandState& band : bands) {
        const int current = positionOfBand(band.id);
        if (current < 0) {
            continue;
        }
        // target counts only the bands found. With the order 0, 1, 2 and a list naming 2, 7, 0,
        // band 2 goes to position 0, 7 is skipped and band 0 goes to position 1, which leaves band
        // 1 last.
        layout_.Move(current, target);
        layout_.SetBreak(target, band.breakBefore);
        layout_.SetWidth(target, band.width);
        ++target;
    }
    relayout();
}

QSize ToolArea::sizeHint() const {
    // The hint keeps the bar's present width, because its height depends on how the bands wrap at
    // that width.
    const int w = std::max(width(), minimumWidth());
    return {w, heightForWidth(w)};
}

QSize ToolArea::minimumSizeHint() const {
    return {minimumWidth(), heightForWidth(std::max(width(), minimumWidth()))};
}

int ToolArea::heightForWidth(int width) const {
    return layout_.Arrange(width - 2 * kBorder).height + 2 * kBorder;
}

int ToolArea::innerWidth() const {
    return width() - 2 * kBorder;
}

void ToolArea::measureBands() {
    for (int p = 0; p < layout_.Count(); ++p) {
        const int id = layout_.IdAt(p);
        const int textWidth =
            texts_[id].isEmpty() ? 0 : fontMetrics().horizontalAdvance(texts_[id]) + kTextGap;
        // A text 50 pixels wide makes a header of 10 + 50 + 4 = 64; a band without text has the
        // bare grip of 10.
        layout_.SetHeaderWidth(p, kGripWidth + textWidth);
        layout_.SetMinWidth(
            p, std::max(designMinWidth_[id], controls_[id]->minimumSizeHint().width()));
        // The height follows the preferred size hint, whereas the width above may shrink to the
        // minimum hint.
        layout_.SetMinHeight(p, std::max(designMinHeight_[id], controls_[id]->sizeHint().height()));
    }
}

void ToolArea::relayout() {
    const Arrangement arrangement = arranged();
    for (int p = 0; p < layout_.Count(); ++p) {
        const BandPlace& place = arrangement.places[p];
        QWidget* control = controls_[layout_.IdAt(p)];
        const int header = layout_.At(p).headerWidth;
        const int room = place.height - 2 * BandLayout::kVerticalPadding;
        // The control gets the height it wants, but no more than the row leaves, and is centred in
        // it: 22 high in a place of 30, it starts 4 below the top.
        const int height =
            std::min(room, std::max(layout_.At(p).minHeight, control->sizeHint().height()));
        control->setGeometry(kBorder + place.x + header,
                             kBorder + place.y + (place.height - height) / 2,
                             std::max(0, place.width - header), height);
        if (QLabel* label = labels_[layout_.IdAt(p)]) {
            label->setGeometry(kBorder + place.x + kGripWidth, kBorder + place.y,
                               header - kGripWidth, place.height);
        }
    }
    update();
    const int height = arrangement.height + 2 * kBorder;
    if (height != lastHeight_) {
        // Recorded before anyone is told, since a listener may resize the bar and so enter
        // relayout again; the nested call then stays quiet unless the height changed once more.
        // The initial -1 makes the first pass report.
        lastHeight_ = height;
        updateGeometry();
        emit heightChanged();
    }
}

bool ToolArea::event(QEvent* event) {
    // A control whose size hint changed (a style sheet, a font, new items)
    // asks its parent for a layout once it has taken the change in.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LayoutRequest) {
        measureBands();
        relayout();
    }
    return QWidget::event(event);
}

bool ToolArea::eventFilter(QObject* watched, QEvent* event) {
    // A control whose font or style changed may want another height.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // A filter runs before the control handles the event, so its hints may still be the old
        // ones here; the later layout request makes event() measure again.
        measureBands();
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void ToolArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Tests the grip and the text together. The labels let the mouse through, so a press on a text
// arrives at the bar and is found here.
int ToolArea::headerAt(const QPoint& point) const {
    for (int p = 0; p < layout_.Count(); ++p) {
        QRect header = bandRect(p);
        header.setWidth(layout_.At(p).headerWidth);
        if (header.contains(point)) {
            return p;
        }
    }
    return -1;
}

void ToolArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const Arrangement arrangement = arranged();
    for (int p = 0; p < layout_.Count(); ++p) {
        const BandPlace& place = arrangement.places[p];
        const int x = kBorder + place.x;
        const int y = kBorder + place.y;
        // An etched line under every line of bands but the last.
        if (place.line + 1 < arrangement.lineCount) {
            // drawLine includes its end point, hence the - 1: the etch covers the band's width
            // plus the separator.
            const int lineY = y + place.height;
            painter.setPen(pal.color(QPalette::Mid));
            painter.drawLine(x, lineY, x + place.width + BandLayout::kSeparator - 1, lineY);
            painter.setPen(pal.color(QPalette::Light));
            painter.drawLine(x, lineY + 1, x + place.width + BandLayout::kSeparator - 1, lineY + 1);
        }
        // The grip: two raised ridges.
        for (int ridge = 0; ridge < 2; ++ridge) {
            // The ridges take columns 2 to 3 and 5 to 6 of the grip, each light on the left and
            // dark on the right.
            const int gx = x + 2 + ridge * 3;
            painter.setPen(pal.color(QPalette::Light));
            painter.drawLine(gx, y + 3, gx, y + place.height - 4);
            painter.setPen(pal.color(QPalette::Dark));
            painter.drawLine(gx + 1, y + 3, gx + 1, y + place.height - 4);
        }
    }
}

void ToolArea::mousePressEvent(QMouseEvent* event) {
    const int position =
        event->button() == Qt::LeftButton ? headerAt(event->position().toPoint()) : -1;
    if (position < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The identifier is kept rather than the position, because the band's position changes as it
    // is dragged.
    draggedId_ = layout_.IdAt(position);
    // Where in the band it was gripped: a press at x 60 on a band placed at 50 gives 60 - 1 - 50 =
    // 9. Moving to x 100 then asks for a left edge of 100 - 1 - 9 = 90, so the band does not jump
    // to the pointer.
    dragOffset_ = event->position().toPoint().x() - kBorder - arranged().places[position].x;
}

void ToolArea::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (draggedId_ < 0) {
        // Mouse tracking is on, so moves arrive without a button held and the cursor can show
        // where a band may be gripped.
        if (headerAt(point) >= 0) {
            setCursor(Qt::SizeAllCursor);
        } else {
            unsetCursor();
        }
        return;
    }
    // The position is looked up at every move, as the move before may have reordered the bands.
    layout_.Drag(layout_.PositionOf(draggedId_), point.x() - kBorder - dragOffset_,
                 point.y() - kBorder, innerWidth());
    relayout();
}

void ToolArea::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button leaves the drag going.
    if (draggedId_ >= 0 && event->button() == Qt::LeftButton) {
        draggedId_ = -1;
    }
    QWidget::mouseReleaseEvent(event);
}

void ToolArea::mouseDoubleClickEvent(QMouseEvent* event) {
    const int position = headerAt(event->position().toPoint());
    if (position >= 0 && event->button() == Qt::LeftButton) {
        // The base handler is not called here: it passes a double click on as a press, which would
        // start a new drag on the band just maximized.
        maximizeBand(position);
    } else {
        QWidget::mouseDoubleClickEvent(event);
    }
}

} // namespace velmora
