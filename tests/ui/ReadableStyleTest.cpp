// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ReadableStyle.h"
#include "widgets/Contrast.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora;

namespace {

// Draws check boxes and radio buttons in ReadableStyle and measures whether their edges and marks
// stand out, in the style's own palette and in this dark one. Each control is grabbed as an image,
// the style says where its indicator lies, and MostContrast searches those pixels. The last test
// checks the edge colour by calculation alone, with no drawing.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::Base, QColor(0x27, 0x27, 0x27));
    dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
    return dark;
}

// The highest contrast against colour among the pixels of area.
double MostContrast(const QImage& image, const QRect& area, const QColor& colour) {
    // Two equal colours have a ratio of 1, the lowest there is, so an empty area gives 1 as well.
    double most = 1;
    // QRect's bottom() and right() are the last row and column inside it, hence the <=.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            most = std::max(most, ContrastRatio(image.pixelColor(x, y), colour));
        }
    }
    return most;
}

// An unchecked box shows its edge on the window behind it, and a checked
// one its mark on the box's own fill, in a light and in a dark palette.
TEST(ReadableStyle, IndicatorsAndCheckMarksReadOnLightAndDarkWindows) {
    // Declared before the controls so that it outlives them; setStyle() doesn't take ownership.
    ReadableStyle style("fusion");
    QCheckBox checkBox("Private");
    QRadioButton radioButton("All Frames");
    const struct {
        QAbstractButton* button;
        QStyle::SubElement indicator;
    } controls[] = {{&checkBox, QStyle::SE_CheckBoxIndicator},
                    {&radioButton, QStyle::SE_RadioButtonIndicator}};
    for (const QPalette& palette : {style.standardPalette(), DarkPalette()}) {
        for (const auto& c : controls) {
            for (bool checked : {false, true}) {
                SCOPED_TRACE(c.button->text().toStdString() + (checked ? " checked" : "") + " on " +
                             palette.color(QPalette::Window).name().toStdString());
                c.button->setStyle(&style);
                c.button->setPalette(palette);
                c.button->setChecked(checked);
                QStyleOptionButton option;
                option.initFrom(c.button);
                const QRect indicator = style.subElementRect(c.indicator, &option, c.button);
                const QImage image = c.button->grab().toImage();
                EXPECT_GE(MostContrast(image, indicator, palette.color(QPalette::Window)), 3.0);
                if (checked) {
                    // Taking 3 pixels off each side leaves out the edge, so only the mark can
                    // pass: a 14 by 14 indicator leaves 8 by 8.
                    EXPECT_GE(MostContrast(image, indicator.adjusted(3, 3, -3, -3),
                                           palette.color(QPalette::Base)),
                              3.0);
                }
            }
        }
    }
}

TEST(ReadableStyle, TheEdgeColourReadsOnTheWindow) {
    for (const QPalette& palette :
         {QPalette(Qt::white), DarkPalette(), QPalette(QColor(0x80, 0x80, 0x80))}) {
        SCOPED_TRACE(palette.color(QPalette::Window).name().toStdString());
        // The edge needn't beat the palette's own text: where that reaches only 2.5 on the window,
        // 2.5 is enough; otherwise 3.0 is required.
        EXPECT_GE(ContrastRatio(IndicatorEdgeColour(palette), palette.color(QPalette::Window)),
                  std::min(3.0, ContrastRatio(palette.color(QPalette::WindowText),
                                              palette.color(QPalette::Window))));
    }
}

} // namespace
