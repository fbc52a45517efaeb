// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessRunner.h"

#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <string>

using namespace velmora;

namespace {

// Runs the completion scripts in real shells and checks what they offer. The bash cases share one
// helper, which fills in the variables bash would set, calls the completion function directly and
// reads the candidates from standard output, one a line. fish is asked through its own complete
// -C, while zsh only parses its script with -n.
const std::string kFolder = VELMORA_COMPLETIONS;

// What bash offers after the words, the last one being completed.
std::string BashOffers(const std::string& words) {
    // The words are pasted in as shell text, so callers quote them, and '' stands for an empty
    // last word. COMP_CWORD counts from 0: "velmora-cli set --emp" has three words, so it is 2.
    const std::string script = "source " + kFolder + "/velmora-cli.bash; COMP_WORDS=(" + words +
                               "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _velmora_cli; "
                               "for word in \"${COMPREPLY[@]}\"; do echo \"$word\"; done";
    return RunProcess({"bash", "-c", script}).out;
}

TEST(CompletionTest, BashOffersTheCommandsTheirOptionsAndFlagValues) {
    const std::string commands = BashOffers("velmora-cli ''");
    for (const char* command : {"show\n", "set\n", "check\n", "undo\n"}) {
        EXPECT_NE(commands.find(command), std::string::npos) << commands;
    }
    EXPECT_EQ(BashOffers("velmora-cli set --emp"), "--emphasis\n");
    EXPECT_NE(BashOffers("velmora-cli set --emphasis ''").find("ccitt\n"), std::string::npos);
    EXPECT_NE(BashOffers("velmora-cli set --copyright ''").find("yes\n"), std::string::npos);
    EXPECT_EQ(BashOffers("velmora-cli show --dry"), "") << "show has no dry run";
    EXPECT_EQ(BashOffers("velmora-cli undo --li"), "--list\n");
}

TEST(CompletionTest, BashOffersANameWithSpacesAsOneWord) {
    testsupport::TempDir dir;
    // Two spaces in a row reveal a name that was split and joined again, which would come back
    // with one.
    const std::string spaced = dir.Write("with  two spaces.mp3", {});
    dir.Write("other.mp3", {});

    EXPECT_EQ(BashOffers("velmora-cli show '" + dir.Path("with") + "'"), spaced + "\n");
    EXPECT_EQ(BashOffers("velmora-cli set -T '" + dir.Path("w") + "'"), spaced + "\n");
}

TEST(CompletionTest, FishOffersTheOptionsOfTheCommandAndZshReadsItsScript) {
    if (ToolAvailable("fish")) {
        const ProcessResult fish = RunProcess(
            {"fish", "--no-config", "-c",
             "source " + kFolder + "/velmora-cli.fish; complete -C 'velmora-cli set --emph'"});
        // rfind from position 0 tests how the output starts, as fish may print a description after
        // the option.
        EXPECT_EQ(fish.out.rfind("--emphasis", 0), 0u) << fish.out << fish.err;
        const ProcessResult commands =
            RunProcess({"fish", "--no-config", "-c",
                        "source " + kFolder + "/velmora-cli.fish; complete -C 'velmora-cli ch'"});
        EXPECT_EQ(commands.out.rfind("check", 0), 0u) << commands.out;
    }
    if (ToolAvailable("zsh")) {
        const ProcessResult zsh = RunProcess({"zsh", "-n", kFolder + "/_velmora-cli"});
        EXPECT_EQ(zsh.exitStatus, 0) << zsh.err;
    }
    if (!ToolAvailable("fish") && !ToolAvailable("zsh")) {
        GTEST_SKIP() << "neither fish nor zsh is installed";
    }
}

} // namespace
