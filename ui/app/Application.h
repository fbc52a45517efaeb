// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace velmora {

// The application object: an exception that escapes an event handler is shown
// in an error box, and the program goes on.
class Application : public QApplication {
    Q_OBJECT

  public:
    // Takes Qt's own options out of argc and argv.
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The error box: the message, the program's title as caption, the error icon.
void ShowException(const QString& message);

} // namespace velmora
