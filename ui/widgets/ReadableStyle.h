// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace velmora {

// The application's style, with the edge of check boxes and radio buttons
// drawn so that it reads on the window behind it. Fusion draws that edge a
// shade darker than the window: about 2:1 on a light window and next to
// nothing on a dark one (#272727 on #242424), so an unchecked box cannot be
// seen. Other styles draw their own edges and are left as they are.
class ReadableStyle : public QProxyStyle {
  public:
    // key: the name of the style to wrap, as QStyleFactory knows it.
    explicit ReadableStyle(const QString& key);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// The colour an indicator's edge takes on a window of the palette: its text
// colour toned toward the window, as far as a contrast of 3:1 allows.
QColor IndicatorEdgeColour(const QPalette& palette);

} // namespace velmora
