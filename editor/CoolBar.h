// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BandLayout.h"

#include <QString>
#include <QWidget>

#include <vector>

// The tool area: bands in rows, each a grip, an optional text and a control.
// The user drags a band by its grip (or text) to another place or row, above
// the first or below the last row to give it a row of its own, and
// double-clicks a grip to maximize the band. The bar's height follows its rows.
//
// Bands are reached by position (their place in the band list, 0 first) or
// by identifier (their number in design order, fixed for good).
class TCoolBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int Border = 1;
    static constexpr int GripWidth = 10;
    static constexpr int TextGap = 4;

    explicit TCoolBar(QWidget* parent = nullptr);

    // Adds a band at the end; its identifier is the number of bands before it.
    void AddBand(const QString& text, QWidget* control, int minWidth, int minHeight, int width,
                 bool breakBefore);

    int BandCount() const { return layout_.Count(); }
    int BandIdAt(int position) const { return layout_.IdAt(position); }
    // -1 when no band has that identifier.
    int PositionOfBand(int id) const { return layout_.PositionOf(id); }
    QString BandText(int position) const { return texts_.at(BandIdAt(position)); }
    QWidget* BandControl(int position) const { return controls_.at(BandIdAt(position)); }

    // Puts the band at position from at position to; it keeps its break and width.
    void MoveBand(int from, int to);
    // Whether the band starts a new row.
    bool BandBreak(int position) const { return layout_.Break(position); }
    void SetBandBreak(int position, bool breakBefore);
    // The band's width as it stands now, grip and text included.
    int BandWidth(int position) const;
    void SetBandWidth(int position, int width);
    void MaximizeBand(int position);
    // Where the band stands in the bar now; its grip is at the left edge.
    QRect BandRect(int position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  signals:
    // The bar's height for its width may have changed: rows were added,
    // removed or wrapped.
    void Resized();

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
    int InnerWidth() const;
    Arrangement Arranged() const { return layout_.Arrange(InnerWidth()); }
    // Header widths from the bar's font, least heights from the controls' size hints.
    void MeasureBands();
    // Places the controls and repaints; tells when the height changed.
    void Relayout();
    // The position of the band whose grip or text lies under point, or -1.
    int HeaderAt(const QPoint& point) const;

    BandLayout layout_;
    std::vector<QString> texts_;       // by identifier
    std::vector<QWidget*> controls_;   // by identifier
    std::vector<int> designMinHeight_; // by identifier
    int draggedId_ = -1;
    int dragOffset_ = 0;
    int lastHeight_ = -1;
};
