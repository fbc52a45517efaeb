// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ExecutablePath.h"

#include "SettingsFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace velmora;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ExecutablePath, TheRunningProgramAndItsReplacement) {
    EXPECT_EQ(std::filesystem::path(ExecutablePath()).filename(), "settings_tests");
    SetExecutablePathForTests("/opt/velmora/velmora");
    EXPECT_EQ(ExecutablePath(), "/opt/velmora/velmora");
    SetExecutablePathForTests(std::nullopt);
    EXPECT_EQ(std::filesystem::path(ExecutablePath()).filename(), "settings_tests");
}

TEST(ExecutablePath, AProgramReplacedWhileRunningKeepsItsPath) {
    testsupport::TempDir folder;
    const std::string upgraded = folder.Path("velmora");
    WriteText(upgraded, "");
    EXPECT_EQ(ExecutablePathFromLink(upgraded + " (deleted)"), upgraded);
    EXPECT_EQ(ExecutablePathFromLink(folder.Path("removed (deleted)")), folder.Path("removed"));
    // A program that is really named so keeps its name.
    const std::string named = folder.Path("odd (deleted)");
    WriteText(named, "");
    EXPECT_EQ(ExecutablePathFromLink(named), named);
    EXPECT_EQ(ExecutablePathFromLink(upgraded), upgraded);
}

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
    WriteText(keptFile, "");
    UnwritableFolder locked(program.Root());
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
        ScopedEnvironment xdg("XDG_CONFIG_HOME", "relative/config");
        ScopedEnvironment home("HOME", config.Root().c_str());
        EXPECT_EQ(SettingsFilePath(executable), config.Path(".config/velmora/velmora.ini"));
    }
}

} // namespace
