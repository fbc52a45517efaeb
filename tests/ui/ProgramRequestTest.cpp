// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramRequest.h"

#include <gtest/gtest.h>

#include <map>

using namespace velmora;

namespace {

using velmora::ProgramRequest;

// Checks how the program's arguments are sorted into a request, an unknown option and a list of
// files, and whether a display is named. The tables feed plain lists without the program's name to
// the functions, so no window or real environment is needed. Help wins over Version and even over
// a mistake, as {"--bogus", "--help"} shows.
TEST(ProgramRequest, HelpAndVersionWinOverAFileAndAnUnknownOptionIsAMistake) {
    const struct {
        std::vector<std::string> arguments;
        ProgramRequest request;
    } cases[] = {
        {{}, ProgramRequest::Run},
        {{"song.mp3"}, ProgramRequest::Run},
        {{"-platform", "offscreen", "song.mp3"}, ProgramRequest::Run},
        {{"--help"}, ProgramRequest::Help},
        {{"-h"}, ProgramRequest::Help},
        {{"song.mp3", "--help"}, ProgramRequest::Help},
        {{"--version", "--help"}, ProgramRequest::Help},
        {{"--version"}, ProgramRequest::Version},
        {{"song.mp3", "--version"}, ProgramRequest::Version},
        // Qt's own options, with their values, are no mistake.
        {{"-style", "fusion", "--reverse", "-style=fusion", "song.mp3"}, ProgramRequest::Run},
        {{"--platform", "xcb", "-qwindowtitle", "--bogus"}, ProgramRequest::Run},
        {{"--bogus"}, ProgramRequest::Usage},
        {{"song.mp3", "-x"}, ProgramRequest::Usage},
        {{"--helpful.mp3"}, ProgramRequest::Usage},
        {{"--platform=xcb"}, ProgramRequest::Usage},
        {{"--bogus", "--help"}, ProgramRequest::Help},
        // After "--" everything is a file; a lone "-" is one too.
        {{"--", "--help", "-x.mp3"}, ProgramRequest::Run},
        {{"-"}, ProgramRequest::Run},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(velmora::RequestOf(c.arguments), c.request);
    }
    // "-style" takes the next argument as its value, whatever it looks like, so "-x" is used up
    // and "-y" is the first unknown option.
    EXPECT_EQ(velmora::UnknownOption({"-style", "-x", "-y"}), "-y");
    EXPECT_EQ(velmora::FilesOf({"--", "-x.mp3"}), std::vector<std::string>{"-x.mp3"});
    // Only the first "--" ends the options and is dropped; the second is kept as a file name.
    EXPECT_EQ(velmora::FilesOf({"a.mp3", "--", "--"}), (std::vector<std::string>{"a.mp3", "--"}));
    // Only the mention of velmora-cli is fixed here, so the wording around it may change.
    EXPECT_NE(velmora::HelpText().find("velmora-cli"), std::string::npos);
    EXPECT_NE(velmora::NoDisplayText().find("velmora-cli"), std::string::npos);
}

TEST(ProgramRequest, ADisplayIsNamedByTheEnvironmentOrQtsPlatformOption) {
    const struct {
        std::map<std::string, std::string> environment;
        std::vector<std::string> arguments;
        bool named;
    } cases[] = {
        {{}, {}, false},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, {"song.mp3"}, false},
        {{{"DISPLAY", ":0"}}, {}, true},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, {}, true},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, {}, true},
        {{}, {"-platform", "offscreen"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // Stands in for the real environment. An unset name gives an empty string, so DisplayNamed
        // can't tell unset from empty, and both must count as no display.
        const auto environment = [&c](const char* name) {
            const auto found = c.environment.find(name);
            return found != c.environment.end() ? found->second : std::string();
        };
        EXPECT_EQ(velmora::DisplayNamed(c.arguments, environment), c.named);
    }
}

} // namespace
