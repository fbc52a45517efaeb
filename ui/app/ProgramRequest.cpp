// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramRequest.h"

#include <algorithm>

namespace velmora {

namespace {

bool AnyOf(const std::vector<std::string>& arguments, std::initializer_list<const char*> names) {
    return std::any_of(arguments.begin(), arguments.end(), [names](const std::string& argument) {
        return std::any_of(names.begin(), names.end(),
                           [&argument](const char* name) { return argument == name; });
    });
}

} // namespace

ProgramRequest RequestOf(const std::vector<std::string>& arguments) {
    if (AnyOf(arguments, {"--help", "-h"})) {
        return ProgramRequest::Help;
    }
    if (AnyOf(arguments, {"--version"})) {
        return ProgramRequest::Version;
    }
    return ProgramRequest::Run;
}

std::string HelpText() {
    return "Usage: velmora [FILE]\n"
           "Shows and changes the private, original, copyright and emphasis flags of\n"
           "MPEG audio frame headers in a window; FILE, an existing file, opens at start.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "\n"
           "Qt's own options, such as -platform NAME and -style NAME, are taken too.\n"
           "For scripts and for systems without a display use velmora-cli (velmora-cli --help).\n";
}

std::string VersionText() {
    return "velmora " VELMORA_VERSION "\n";
}

std::string NoDisplayText() {
    return "Velmora needs a graphical display; for scripts and servers use velmora-cli --help.\n";
}

bool DisplayNamed(const std::vector<std::string>& arguments,
                  const std::function<std::string(const char*)>& environment) {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!environment(name).empty()) {
            return true;
        }
    }
    return AnyOf(arguments, {"-platform", "--platform"});
}

} // namespace velmora
