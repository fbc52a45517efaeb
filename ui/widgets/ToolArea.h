// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BandLayout.h"
#include "settings/BandSettings.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <vector>

namespace velmora {

// The tool area: bands in rows, each a grip, an optional text and a control.
// The user drags a band by its grip (or text) to another place or row, above
// the first or below the last row to give it a row of its own, and
// double-clicks a grip to maximize the band. The bar's height follows its rows.
//
// Bands are reached by position (their place in the band list, 0 first) or
// by identifier (their number in design order, fixed for good).
class ToolArea : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kBorder = 1;
    static constexpr int kGripWidth = 10;
    static constexpr int kTextGap = 4;

    explicit ToolArea(QWidget* parent = nullptr);

    // Adds a band at the end; its identifier is the number of bands before it.
    void addBand(const QString& text, QWidget* control, int minWidth, int minHeight, int width,
                 bool breakBefore);

    int bandCount() const { return layout_.Count(); }
    int bandIdAt(int position) const { return layout_.IdAt(position); }
    // -1 when no band has that identifier.
    int positionOfBand(int id) const { return layout_.PositionOf(id); }
    QString bandText(int position) const { return texts_.at(bandIdAt(position)); }
    // The label that shows a band's text, null for a band without one.
    QLabel* bandLabel(int position) const { return labels_.at(bandIdAt(position)); }
    QWidget* bandControl(int position) const { return controls_.at(bandIdAt(position)); }

    // Puts the band at position from at position to; it keeps its break and width.
    void moveBand(int from, int to);
    // Whether the band starts a new row.
    bool bandBreak(int position) const { return layout_.Break(position); }
    void setBandBreak(int position, bool breakBefore);
    // The band's width as it stands now, grip and text included.
    int bandWidth(int position) const;
    void setBandWidth(int position, int width);
    void maximizeBand(int position);
    // Where the band stands in the bar now; its grip is at the left edge.
    QRect bandRect(int position) const;

    // The bands in their order with their row breaks and their widths as
    // they stand now, as the settings file keeps them.
    std::vector<BandState> bands() const;
    // Puts the bands named into that order and gives each its break and
    // width; identifiers the area does not hold are passed over.
    void setBands(const std::vector<BandState>& bands);

    // The least width of the bar at which no row of bands wraps.
    int unwrappedWidth() const { return layout_.UnwrappedWidth() + 2 * kBorder; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  signals:
    // The bar's height for its width may have changed: rows were added,
    // removed or wrapped.
    void heightChanged();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    int innerWidth() const;
    Arrangement arranged() const { return layout_.Arrange(innerWidth()); }
    // Header widths from the bar's font, least widths and heights from the
    // controls' size hints, so that a list shows its widest item whole.
    void measureBands();
    // Places the controls and repaints; tells when the height changed.
    void relayout();
    // The position of the band whose grip or text lies under point, or -1.
    int headerAt(const QPoint& point) const;

    BandLayout layout_;
    std::vector<QString> texts_;       // by identifier
    std::vector<QLabel*> labels_;      // by identifier
    std::vector<QWidget*> controls_;   // by identifier
    std::vector<int> designMinWidth_;  // by identifier
    std::vector<int> designMinHeight_; // by identifier
    int draggedId_ = -1;
    int dragOffset_ = 0;
    int lastHeight_ = -1;
};

} // namespace velmora
