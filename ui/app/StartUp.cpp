// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartUp.h"

#include "app/Application.h"
#include "app/ProgramRequest.h"
#include "app/ProgramWindows.h"
#include "app/SignalClose.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

namespace {

QtMessageHandler previousHandler = nullptr;

// Qt ends the program with an abort when its platform cannot start, as with a
// display that is named but cannot be reached; the user gets the same answer
// as without any display instead.
void ExitWhenThePlatformFails(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    if (type != QtFatalMsg) {
        previousHandler(type, context, message);
        return;
    }
    std::fputs(NoDisplayText().c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

int RunProgram(int argc, char** argv) {
    const std::vector<std::string> given(argv + 1, argv + argc);
    switch (RequestOf(given)) {
    case ProgramRequest::Help:
        std::cout << HelpText();
        return 0;
    case ProgramRequest::Version:
        std::cout << VersionText();
        return 0;
    case ProgramRequest::Usage:
        std::cerr << UnknownOptionText(UnknownOption(given)) << HelpText();
        return 2;
    case ProgramRequest::Run:
        break;
    }
    if (!DisplayNamed(given, Environment)) {
        std::cerr << NoDisplayText();
        return 1;
    }

    previousHandler = qInstallMessageHandler(ExitWhenThePlatformFails);
    Application application(argc, argv);
    qInstallMessageHandler(previousHandler);
    std::unique_ptr<ProgramWindows> windows;
    int status = 0;
    try {
        windows = std::make_unique<ProgramWindows>();
        // Every loop ends with the program's, nested ones (a dialog's, a
        // batch's prompt) too: each returns as cancelled, so nothing more is
        // begun, and a batch stops before its next file.
        SignalClose signalClose([&windows](int signal) {
            windows->closeForSignal();
            Application::exit(128 + signal);
        });
        // Raw bytes, so that a path that is not valid UTF-8 still opens.
        windows->mainWindow().setCommandLine(
            FilesOf(std::vector<std::string>(argv + 1, argv + argc)));
        windows->mainWindow().show();
        status = Application::exec();
    } catch (const std::exception& error) {
        ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowException("Unknown error.");
    }
    return status;
}

} // namespace velmora
