// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

#include "widgets/ReadableStyle.h"

#include <QIcon>
#include <QMessageBox>

#include <exception>

namespace velmora {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Velmora");
    setWindowIcon(QIcon(":/icons/velmora.svg"));
    // Lets the desktop match the windows with the installed entry and its icon.
    setDesktopFileName("org.velmora.Velmora");
    // The style chosen (the desktop's or -style), with check boxes that read.
    setStyle(new ReadableStyle(style()->name()));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowException("Unknown error.");
    }
    return false;
}

void ShowException(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message,
                    QMessageBox::Ok);
    box.exec();
}

} // namespace velmora
