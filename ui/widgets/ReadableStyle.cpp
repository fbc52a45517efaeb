// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ReadableStyle.h"

#include "widgets/Contrast.h"

#include <QPainter>
#include <QStyleOption>

namespace velmora {

namespace {

// Draws the outline of check boxes and radio buttons over the one Fusion paints, in a colour that
// stands out from the window behind it. drawPrimitive lets the wrapped style paint first, then
// strokes the edge in the colour IndicatorEdgeColour mixes from the palette's window and text
// colours. Other elements and other styles keep what the wrapped style drew.
constexpr double kLeastContrast = 3.0;

// A share of 0 gives from and 1 gives to: a channel going from 0.2 to 0.6 at a share of 0.25 comes
// out as 0.3.
QColor Mix(const QColor& from, const QColor& to, double share) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                            float(a.greenF() + (b.greenF() - a.greenF()) * share),
                            float(a.blueF() + (b.blueF() - a.blueF()) * share));
}

} // namespace

ReadableStyle::ReadableStyle(const QString& key) : QProxyStyle(key) {}

QColor IndicatorEdgeColour(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    // Half way first, for a softer edge, then nearer the text until it reads.
    for (double share : {0.5, 0.65, 0.8}) {
        const QColor edge = Mix(window, text, share);
        if (ContrastRatio(edge, window) >= kLeastContrast) {
            return edge;
        }
    }
    // Even 80 percent text missed the ratio, so the plain text colour is used, whether or not it
    // reaches 3:1 itself.
    return text;
}

void ReadableStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if ((element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) ||
        baseStyle()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
        return;
    }
    // Over Fusion's own edge, in its geometry.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(IndicatorEdgeColour(option->palette), 1));
    painter->setBrush(Qt::NoBrush);
    // Half a pixel in on each side, the one-pixel pen covers whole pixels instead of smearing over
    // two.
    const QRectF rect = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == PE_IndicatorCheckBox) {
        painter->drawRect(rect);
    } else {
        // An even width counts as one more: 14 gives 15 / 2 - 1 = 6.5, while 13 gives 5.5.
        const double radius = (option->rect.width() + (option->rect.width() + 1) % 2) / 2.0 - 1;
        painter->drawEllipse(QPointF(option->rect.center()) + QPointF(1, 1), radius, radius);
    }
    painter->restore();
}

} // namespace velmora
