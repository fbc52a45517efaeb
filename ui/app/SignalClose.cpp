// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SignalClose.h"

#include "platform/StopSignals.h"

namespace velmora {

SignalClose::SignalClose(std::function<void(int signal)> close, QObject* parent)
    : QObject(parent), close_(std::move(close)) {
    if (StopSignals::Descriptor() < 0) {
        return;
    }
    notifier_ = new QSocketNotifier(StopSignals::Descriptor(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalClose::onSignalWaiting);
}

void SignalClose::onSignalWaiting() {
    const int signal = StopSignals::Requested();
    if (signal == 0) {
        return;
    }
    // One close is enough: later signals are taken and let be.
    notifier_->setEnabled(false);
    close_(signal);
}

} // namespace velmora
