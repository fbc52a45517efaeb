// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartUp.h"

#include "app/Application.h"
#include "app/ProgramWindows.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

int RunProgram(int argc, char** argv) {
    Application application(argc, argv);
    std::unique_ptr<ProgramWindows> windows;
    try {
        windows = std::make_unique<ProgramWindows>();
        // Raw bytes, so that a path that is not valid UTF-8 still opens.
        windows->mainWindow().setCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        windows->mainWindow().show();
        Application::exec();
    } catch (const std::exception& error) {
        ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowException("Unknown error.");
    }
    return 0;
}

} // namespace velmora
