// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogFrame.h"

#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace velmora {

void ApplyDialogFrame(QDialog& dialog, const char* objectName, const QString& caption,
                      QSize clientSize) {
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setWindowTitle(caption);
    QFont font("Arial");
    font.setPixelSize(12);
    dialog.setFont(font);
    dialog.setFixedSize(clientSize);
}

namespace {

// Where a window's outer frame goes, given the frame's size.
using FramePlace = std::function<QPoint(const QWidget& window, QSize frame)>;

// How long the window manager may take to frame a window it maps, polled.
constexpr int kFramePollMs = 20;
constexpr int kFramePolls = 50;

// The frame the window manager put around the window, as it reports it now;
// none before the window is first mapped.
QMargins FrameMarginsOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

// Places the window's inside, which the window system takes as given, so
// that a frame of the given margins around it lands where place says.
void PlaceInside(QWidget& window, const FramePlace& place, QMargins margins) {
    const QPoint frame = place(window, window.size().grownBy(margins));
    window.setGeometry(QRect(frame + QPoint(margins.left(), margins.top()), window.size()));
}

// Polls until the window manager has framed the window, then places it again
// when its frame is not the one guessed.
void PlaceAgainOnceFramed(QWidget& window, const FramePlace& place, QMargins guessed, int polls) {
    QTimer::singleShot(kFramePollMs, &window, [&window, place, guessed, polls] {
        if (!window.isVisible()) {
            return;
        }
        const QMargins framed = FrameMarginsOf(window);
        if (framed.isNull()) {
            if (polls > 1) {
                PlaceAgainOnceFramed(window, place, guessed, polls - 1);
            }
        } else if (framed != guessed) {
            PlaceInside(window, place, framed);
        }
    });
}

// Before its first mapping a window has no frame yet: it is placed inside a
// frame like its parent's, and again once the window manager has framed it.
void PlaceFrame(QWidget& window, const FramePlace& place) {
    const QMargins known = FrameMarginsOf(window);
    if (!known.isNull()) {
        PlaceInside(window, place, known);
        return;
    }
    QMargins guessed;
    if (const QWidget* parent = window.parentWidget()) {
        guessed = FrameMarginsOf(*parent->window());
    }
    PlaceInside(window, place, guessed);
    PlaceAgainOnceFramed(window, place, guessed, kFramePolls);
}

} // namespace

void CenterOnScreen(QWidget& window) {
    PlaceFrame(window, [](const QWidget& shown, QSize frame) {
        const QScreen* where = shown.screen();
        const QRect area = where != nullptr ? where->availableGeometry() : QRect();
        return area.topLeft() +
               QPoint((area.width() - frame.width()) / 2, (area.height() - frame.height()) / 2);
    });
}

void PlaceFrameAt(QWidget& window, QPoint topLeft) {
    PlaceFrame(window, [topLeft](const QWidget&, QSize) { return topLeft; });
}

} // namespace velmora
