// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramRequest.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmora {

namespace {

// Sorts the command line before any window exists and supplies the texts for the terminal. One
// walk over the arguments steps over Qt's options and hands the others to a callback; RequestOf
// and UnknownOption both build on it, so they agree on what counts as an option. FilesOf is for
// the arguments left once Qt has removed its own.
constexpr std::string_view kEndOfOptions = "--";

// The options every Qt program on X11 or Wayland takes, with one dash or two:
// those of the first list take the next argument as their value, those of
// the second may have it after "=" instead, those of the third take none.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {"platform",
                                                                  "platformpluginpath",
                                                                  "platformtheme",
                                                                  "plugin",
                                                                  "qwindowgeometry",
                                                                  "geometry",
                                                                  "qwindowtitle",
                                                                  "title",
                                                                  "qwindowicon",
                                                                  "icon",
                                                                  "session",
                                                                  "display",
                                                                  "name",
                                                                  "visual",
                                                                  "style",
                                                                  "stylesheet"};
constexpr std::array<std::string_view, 3> kQtOptionsWithEquals = {"style", "stylesheet",
                                                                  "qmljsdebugger"};
constexpr std::array<std::string_view, 6> kQtFlags = {"reverse", "widgetcount", "testability",
                                                      "sync",    "nograb",      "dograb"};

// A lone "-" is not an option, and the size test also keeps front() away from an empty string.
bool IsOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

template <std::size_t N>
bool Holds(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Walks the options before "--": each of the program's own or an unknown one
// goes to visit; Qt's own are stepped over with their values.
void ForEachOption(const std::vector<std::string>& arguments,
                   const std::function<void(const std::string&)>& visit) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kEndOfOptions) {
            return;
        }
        if (!IsOption(argument)) {
            continue;
        }
        std::string_view name(argument);
        // One dash or two makes no difference for Qt's names: "-style" and "--style" both become
        // "style".
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        const std::size_t equals = name.find('=');
        if (equals != std::string_view::npos) {
            // Only the names in this list may carry a value after "=". "-style=x" is stepped over,
            // but "-platform=x" goes to visit and ends up as an unknown option.
            if (!Holds(kQtOptionsWithEquals, name.substr(0, equals))) {
                visit(argument);
            }
        } else if (Holds(kQtOptionsWithValue, name)) {
            // Skips the value, so that in "-title --help" the second word is a title and not a
            // request for help. If the value is missing, the index just passes the end and the
            // loop stops.
            ++i;
        } else if (!Holds(kQtFlags, name)) {
            visit(argument);
        }
    }
}

bool IsProgramOption(const std::string& argument) {
    return argument == "--help" || argument == "-h" || argument == "--version";
}

} // namespace

ProgramRequest RequestOf(const std::vector<std::string>& arguments) {
    bool help = false;
    bool version = false;
    ForEachOption(arguments, [&](const std::string& argument) {
        help = help || argument == "--help" || argument == "-h";
        version = version || argument == "--version";
    });
    // Help is tested before the version, and both before unknown options, whatever their order:
    // "--bogus --version -h" gives Help.
    if (help) {
        return ProgramRequest::Help;
    }
    if (version) {
        return ProgramRequest::Version;
    }
    return UnknownOption(arguments).empty() ? ProgramRequest::Run : ProgramRequest::Usage;
}

std::string UnknownOption(const std::vector<std::string>& arguments) {
    std::string unknown;
    ForEachOption(arguments, [&unknown](const std::string& argument) {
        // The walk cannot be stopped from here, so the first find is kept by testing for empty. An
        // option has at least two characters, so an empty result can only mean none.
        if (unknown.empty() && !IsProgramOption(argument)) {
            unknown = argument;
        }
    });
    return unknown;
}

std::vector<std::string> FilesOf(std::vector<std::string> arguments) {
    // Only the first "--" is dropped. A later one is a file name: "-- a -- b" leaves "a", "--" and
    // "b".
    const auto end = std::find(arguments.begin(), arguments.end(), kEndOfOptions);
    if (end != arguments.end()) {
        arguments.erase(end);
    }
    return arguments;
}

std::string HelpText() {
    return "Usage: velmora [FILE]\n"
           "Shows and changes the private, original, copyright and emphasis flags of\n"
           "MPEG audio frame headers in a window; FILE opens at start.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "      --         what follows is a FILE, also when it starts with -\n"
           "\n"
           "Qt's own options, such as -platform NAME and -style NAME, are taken too.\n"
           "For scripts and for systems without a display use velmora-cli (velmora-cli --help).\n";
}

std::string VersionText() {
    // VELMORA_VERSION has to be a string literal, since the compiler joins it with its neighbours.
    return "velmora " VELMORA_VERSION "\n";
}

std::string UnknownOptionText(const std::string& option) {
    return "velmora: unknown option " + option + "\n";
}

std::string NoDisplayText() {
    return "Velmora needs a graphical display; for scripts and servers use velmora-cli --help.\n";
}

bool DisplayNamed(const std::vector<std::string>& arguments,
                  const std::function<std::string(const char*)>& environment) {
    // A variable that is set but empty counts as not set. One name with a value is enough, and
    // whether that display can be opened is not tried here.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!environment(name).empty()) {
            return true;
        }
    }
    return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
        return argument == "-platform" || argument == "--platform";
    });
}

} // namespace velmora
