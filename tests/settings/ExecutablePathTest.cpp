// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ExecutablePath.h"

#include "SettingsFixtures.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Checks how the program learns its own path and derives from it the ini file to read and the one
// to write. ExecutablePathFromLink and SettingsPathBeside work on the path text,
// ChooseSettingsFiles decides from given facts alone, and SettingsFilesFor finds those facts on
// disk. The replacement path is shared by the whole process, so it must be reset with nullopt.
// Tests that reach the config folder point XDG_CONFIG_HOME at a temporary one, which keeps the
// user's own settings out of play.
TEST(ExecutablePath, TheRunningProgramAndItsReplacement) {
    EXPECT_EQ(std::filesystem::path(ExecutablePath()).filename(), "settings_tests");
    SetExecutablePathForTests("/opt/velmora/velmora");
    EXPECT_EQ(ExecutablePath(), "/opt/velmora/velmora");
    SetExecutablePathForTests(std::nullopt);
    EXPECT_EQ(std::filesystem::path(ExecutablePath()).filename(), "settings_tests");
}

// Linux adds " (deleted)" to the link of a running program whose file was removed or replaced. The
// suffix is cut off unless a file of that full name exists.
TEST(ExecutablePath, AProgramReplacedWhileRunningKeepsItsPath) {
    testsupport::TempDir folder;
    const std::string upgraded = folder.Path("velmora");
    WriteText(upgraded, "");
    EXPECT_EQ(ExecutablePathFromLink(upgraded + " (deleted)"), upgraded);
    // Neither name exists here, and the suffix still goes: the shortened path need not be present.
    EXPECT_EQ(ExecutablePathFromLink(folder.Path("removed (deleted)")), folder.Path("removed"));
    // A program that is really named so keeps its name.
    const std::string named = folder.Path("odd (deleted)");
    WriteText(named, "");
    EXPECT_EQ(ExecutablePathFromLink(named), named);
    EXPECT_EQ(ExecutablePathFromLink(upgraded), upgraded);
}

// Only the last extension of the file name is replaced, so "velmora.1.2" becomes "velmora.1.ini"
// and the dot in the folder "v1.0" does not count. A leading dot does count: ".velmora" becomes
// ".ini".
TEST(ExecutablePath, SettingsFileBesideTheProgram) {
    const struct {
        const char* executable;
        const char* settings;
    } cases[] = {
        {"/opt/velmora/velmora", "/opt/velmora/velmora.ini"},
        {"/opt/velmora/velmora.exe", "/opt/velmora/velmora.ini"},
        {"/opt/velmora/velmora.1.2", "/opt/velmora/velmora.1.ini"},
        {"/opt/v1.0/velmora", "/opt/v1.0/velmora.ini"},
        {"/opt/tools/.velmora", "/opt/tools/.ini"},
        {"velmora", "velmora.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(SettingsPathBeside(c.executable), c.settings);
    }
}

TEST(ExecutablePath, AFolderThatCannotBeWrittenSendsTheFileToTheConfigFolder) {
    testsupport::TempDir program;
    testsupport::TempDir config;
    const std::string executable = program.Path("velmora");
    EXPECT_EQ(SettingsFilePath(executable), program.Path("velmora.ini"));

    const std::string keptFile = program.Path("kept.ini");
    // Has to be created before the folder is locked.
    WriteText(keptFile, "");
    UnwritableFolder locked(program.Root());
    // Without a working lock the remaining checks would prove nothing.
    if (!locked.Usable())
        GTEST_SKIP() << locked.Reason();

    {
        ScopedEnvironment xdg("XDG_CONFIG_HOME", config.Root().c_str());
        EXPECT_EQ(SettingsFilePath(executable), config.Path("velmora/velmora.ini"));
        EXPECT_EQ(SettingsFilePath(""), config.Path("velmora/velmora.ini"));
        // An existing file that can be written stays in use.
        EXPECT_EQ(SettingsFilePath(program.Path("kept")), keptFile);
    }
    {
        // The XDG rules have a relative path ignored, so the choice falls back to .config under
        // HOME.
        ScopedEnvironment xdg("XDG_CONFIG_HOME", "relative/config");
        ScopedEnvironment home("HOME", config.Root().c_str());
        EXPECT_EQ(SettingsFilePath(executable), config.Path(".config/velmora/velmora.ini"));
    }
}

// Where the settings are read and written, for every combination that matters.
TEST(ExecutablePath, TheSettingsFilesFollowTheProgramsPlaceAndTheLastSave) {
    const std::string beside = "/opt/velmora/velmora.ini";
    const std::string config = "/home/u/.config/velmora/velmora.ini";
    const struct {
        const char* name;
        // In order: the program is installed, the file beside it can be written, the config folder
        // holds a file.
        SettingsPlaceFacts facts;
        std::string read;
        std::string write;
    } cases[] = {
        {"installed", {true, true, false}, config, config},
        {"installed, with a file in the config folder", {true, false, true}, config, config},
        {"portable", {false, true, false}, beside, beside},
        {"portable, an old file in the config folder", {false, true, true}, beside, beside},
        {"read-only beside, never saved", {false, false, false}, beside, config},
        {"read-only beside, saved once", {false, false, true}, config, config},
    };
    // Reading and writing part ways in one case only: a read-only file beside the program is read
    // until the first save has put a file into the config folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsFiles files = ChooseSettingsFiles(beside, config, c.facts);
        EXPECT_EQ(files.read, c.read);
        EXPECT_EQ(files.write, c.write);
    }
}

TEST(ExecutablePath, AProgramInItsInstallFolderKeepsItsSettingsInTheConfigFolder) {
    testsupport::TempDir program;
    testsupport::TempDir config;
    ScopedEnvironment xdg("XDG_CONFIG_HOME", config.Root().c_str());
    const std::string executable = program.Path("velmora");
    const std::string inConfig = config.Path("velmora/velmora.ini");

    // The slash at the end must not keep the folder from matching the program's own.
    const SettingsFiles installed = SettingsFilesFor(executable, program.Root() + "/");
    EXPECT_EQ(installed.read, inConfig);
    EXPECT_EQ(installed.write, inConfig);
    const SettingsFiles portable = SettingsFilesFor(executable, "/usr/bin");
    EXPECT_EQ(portable.read, program.Path("velmora.ini"));
    EXPECT_EQ(portable.write, program.Path("velmora.ini"));
    // With the program's path unknown there is no place beside it, so the config folder is used.
    EXPECT_EQ(SettingsFilesFor("", "/usr/bin").write, inConfig);
}

TEST(ExecutablePath, AReadOnlyFileBesideTheProgramIsReadUntilTheConfigFolderHoldsOne) {
    testsupport::TempDir program;
    testsupport::TempDir config;
    ScopedEnvironment xdg("XDG_CONFIG_HOME", config.Root().c_str());
    const std::string executable = program.Path("velmora");
    const std::string beside = program.Path("velmora.ini");
    const std::string inConfig = config.Path("velmora/velmora.ini");
    WriteText(beside, "[Form]\nTop=7\n");
    // Locks the file itself: the folder stays writable.
    UnwritableFolder locked(beside);
    if (!locked.Usable())
        GTEST_SKIP() << locked.Reason();

    // The config folder holds no file yet, so the locked one still supplies the settings.
    SettingsFiles files = SettingsFilesFor(executable, "/usr/bin");
    EXPECT_EQ(files.read, beside);
    EXPECT_EQ(files.write, inConfig);
    std::filesystem::create_directories(config.Path("velmora"));
    // An empty file is enough: its presence decides, not its content.
    WriteText(inConfig, "");
    files = SettingsFilesFor(executable, "/usr/bin");
    EXPECT_EQ(files.read, inConfig);
    EXPECT_EQ(files.write, inConfig);
}

} // namespace
