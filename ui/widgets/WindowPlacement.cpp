// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace velmora {

namespace {

// How long the window manager may take to frame a window it maps, polled:
// the window system tells no event when the frame is known. A busy machine
// can take seconds; a window never framed (no window manager) costs only the
// polls.
constexpr int kFramePollMs = 20;
constexpr int kFramePolls = 250;

// Where a window goes, given the margins of the frame around it.
using FramePlace = std::function<WindowPlace(QMargins frame)>;

// The available area of the screen that holds point, else of the primary
// screen; empty when there is no screen.
QRect AvailableAreaAt(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QRect AvailableAreaOf(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen != nullptr ? screen->availableGeometry() : AvailableAreaAt(window.pos());
}

// The frame the window manager put around the window, as it reports it now;
// none before the window is first mapped.
QMargins FrameMarginsOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (handle == nullptr) {
        return {};
    }
    const QMargins frame = handle->frameMargins();
    // Qt tells the frame in whole scaled pixels: at a scale above 1 a border
    // thinner than one of them may read as none, so allow one more each side.
    if (frame.isNull() || handle->devicePixelRatio() <= 1.0) {
        return frame;
    }
    return frame + QMargins(1, 1, 1, 1);
}

// The window's own frame once it has one, else one like its parent's.
QMargins KnownOrGuessedFrame(const QWidget& window) {
    const QMargins known = FrameMarginsOf(window);
    if (!known.isNull()) {
        return known;
    }
    const QWidget* parent = window.parentWidget();
    return parent != nullptr ? FrameMarginsOf(*parent->window()) : QMargins();
}

// Places the window's inside, which the window system takes as given, so
// that a frame of the given margins around it lands where place says.
void PlaceInside(QWidget& window, const WindowPlace& place, QMargins frame) {
    window.setGeometry(place.left + frame.left(), place.top + frame.top(), place.width,
                       place.height);
}

// Polls until the window manager has framed the window, then places it
// again when its frame is not the one guessed.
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
        } else if (framed != guessed && place(framed) != place(guessed)) {
            PlaceInside(window, place(framed), framed);
        }
    });
}

// Places the window by its outer frame now, and again once framed.
void PlaceFrame(QWidget& window, const FramePlace& place) {
    const QMargins frame = KnownOrGuessedFrame(window);
    PlaceInside(window, place(frame), frame);
    if (FrameMarginsOf(window).isNull()) {
        PlaceAgainOnceFramed(window, place, frame, kFramePolls);
    }
}

// At the window's next showing, fits its frame to the area once the window
// manager has framed it, then goes away.
class FitOnceFramed : public QObject {
  public:
    FitOnceFramed(QWidget& window, FramePlace place, QMargins guessed)
        : QObject(&window), window_(window), place_(std::move(place)), guessed_(guessed) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            window_.removeEventFilter(this);
            PlaceAgainOnceFramed(window_, place_, guessed_, kFramePolls);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget& window_;
    FramePlace place_;
    QMargins guessed_;
};

} // namespace

WindowPlace PlaceOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    return {frame.top(), frame.left(), window.width(), window.height()};
}

WindowPlace FitPlaceToArea(const WindowPlace& place, const QMargins& frame, const QRect& area) {
    if (area.isEmpty()) {
        return place;
    }
    const int across = frame.left() + frame.right();
    const int down = frame.top() + frame.bottom();
    WindowPlace fitted;
    fitted.width = std::clamp(place.width, 0, std::max(0, area.width() - across));
    fitted.height = std::clamp(place.height, 0, std::max(0, area.height() - down));
    // Past the right and bottom edges first, so that a frame larger than the
    // area keeps its top left corner on it.
    fitted.left = std::max(
        area.left(), std::min(place.left, area.left() + area.width() - (fitted.width + across)));
    fitted.top = std::max(area.top(),
                          std::min(place.top, area.top() + area.height() - (fitted.height + down)));
    return fitted;
}

void SetPlace(QWidget& window, const WindowPlace& place) {
    const QRect area = AvailableAreaAt(QPoint(place.left, place.top));
    const auto fitted = [place, area](QMargins frame) {
        return FitPlaceToArea(place, frame, area);
    };
    const QMargins guessed = KnownOrGuessedFrame(window);
    const WindowPlace first = fitted(guessed);
    window.move(first.left, first.top);
    window.resize(first.width, first.height);
    new FitOnceFramed(window, fitted, guessed);
}

void CenterOnScreen(QWidget& window) {
    PlaceFrame(window, [&window](QMargins frame) {
        const QRect area = AvailableAreaOf(window);
        const QSize outer = window.size().grownBy(frame);
        const WindowPlace centred{area.top() + (area.height() - outer.height()) / 2,
                                  area.left() + (area.width() - outer.width()) / 2, window.width(),
                                  window.height()};
        return FitPlaceToArea(centred, frame, area);
    });
}

void PlaceFrameAt(QWidget& window, QPoint topLeft) {
    PlaceFrame(window, [&window, topLeft](QMargins frame) {
        return FitPlaceToArea({topLeft.y(), topLeft.x(), window.width(), window.height()}, frame,
                              AvailableAreaAt(topLeft));
    });
}

} // namespace velmora
