// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>

namespace velmora {

// Ends the program when SIGINT, SIGTERM or SIGHUP arrives. The signals are
// held from main() on (platform/StopSignals) and taken here, on the event
// loop, so never in the middle of a save: a save under way is finished first.
// close gets the signal that came.
class SignalClose : public QObject {
    Q_OBJECT

  public:
    explicit SignalClose(std::function<void(int signal)> close, QObject* parent = nullptr);

  private:
    void onSignalWaiting();

    QSocketNotifier* notifier_ = nullptr;
    std::function<void(int signal)> close_;
};

} // namespace velmora
