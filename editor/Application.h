// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

// The application object: an exception that escapes an event handler is shown
// in an error box, and the program goes on.
class TApplication : public QApplication {
    Q_OBJECT

  public:
    // Takes Qt's own options out of argc and argv.
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The error box: the message, the program's title as caption, the error icon.
void ShowException(const QString& message);
