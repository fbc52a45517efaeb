// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <ostream>
#include <utility>

namespace {

constexpr int kUsageError = 2;

// The values an option takes, each spelling with the number it stands for.
using ValueNames = std::vector<std::pair<std::string, int>>;

const ValueNames kBitValues{{"0", 0}, {"1", 1}};
const ValueNames kEmphasisValues{{"0", 0},    {"1", 1},     {"2", 2},       {"3", 3},
                                 {"none", 0}, {"50/15", 1}, {"invalid", 2}, {"ccitt", 3}};

std::optional<int> ValueOf(const ValueNames& names, const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const auto& [name, value] : names) {
        if (name == lower) {
            return value;
        }
    }
    return std::nullopt;
}

// An option that takes one of names; the text given stays in text until the
// whole line has been found valid.
void AddValueOption(CLI::App& command, const std::string& name, const ValueNames& names,
                    std::optional<std::string>& text, const std::string& help) {
    std::string spellings;
    for (const auto& entry : names) {
        spellings += (spellings.empty() ? "" : "|") + entry.first;
    }
    command.add_option(name, text, help)
        ->option_text(spellings)
        ->check(CLI::Validator(
            [names, spellings](const std::string& given) {
                return ValueOf(names, given) ? std::string()
                                             : "'" + given + "' is not one of " + spellings;
            },
            ""));
}

void Choose(bool& switchedOn, int32_t& index, const ValueNames& names,
            const std::optional<std::string>& text) {
    switchedOn = text.has_value();
    index = text ? ValueOf(names, *text).value_or(0) : 0;
}

} // namespace

ParsedCommandLine ParseCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Shows and changes the private, original, copyright and emphasis flags of "
                 "MPEG audio frame headers.",
                 "velmora-cli"};
    app.set_version_flag("--version", VELMORA_VERSION);
    app.require_subcommand(1);
    app.footer("Run velmora-cli show --help or velmora-cli set --help for their options.\n"
               "Exit status: 0 every file succeeded, 1 a file failed, 2 a usage error.");

    CommandLine line;
    bool firstFrame = false;
    bool allFrames = false;
    bool noKeepTimes = false;
    bool noRecurse = false;
    std::optional<std::string> privateBit;
    std::optional<std::string> original;
    std::optional<std::string> copyright;
    std::optional<std::string> emphasis;

    CLI::App* show = app.add_subcommand("show", "Print the first frame header of each file.");
    CLI::App* set = app.add_subcommand("set", "Change flags in each file, in place.");
    for (CLI::App* command : {show, set}) {
        command->add_flag("--json", line.json, "One JSON object per line and file");
        command->add_flag("--no-recurse", noRecurse, "Do not search the sub-folders of a folder");
        command->add_option("PATH", line.paths, "Files, and folders to search")->required();
    }
    AddValueOption(*set, "--private", kBitValues, privateBit,
                   "Clear (0) or set (1) the private bit");
    AddValueOption(*set, "--original", kBitValues, original, "Mark as copy (0) or original (1)");
    AddValueOption(*set, "--copyright", kBitValues, copyright,
                   "Clear (0) or set (1) the copyright bit");
    AddValueOption(*set, "--emphasis", kEmphasisValues, emphasis,
                   "None, 50/15 microseconds, the reserved value, or CCITT J.17");
    CLI::Option* first =
        set->add_flag("--first-frame", firstFrame, "Change the first frame header only");
    CLI::Option* all =
        set->add_flag("--all-frames", allFrames, "Change every frame header (the default)");
    first->excludes(all);
    set->add_flag("--no-keep-times", noKeepTimes, "Let the modification time change");
    set->add_flag("--quiet", line.quiet, "Show no progress");

    // Without this, a misspelt command would only be told that one is missing.
    if (argc > 1 && argv[1][0] != '-' && argv[1] != show->get_name() &&
        argv[1] != set->get_name()) {
        err << "velmora-cli: unknown command '" << argv[1] << "': use show or set\n"
            << "Run velmora-cli --help for the usage.\n";
        return {std::nullopt, kUsageError};
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return {};
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return {};
    } catch (const CLI::CallForVersion& version) {
        out << "velmora-cli " << version.what() << '\n';
        return {};
    } catch (const CLI::ParseError& e) {
        err << "velmora-cli: " << e.what() << "\nRun velmora-cli --help for the usage.\n";
        return {std::nullopt, kUsageError};
    }

    line.kind = set->parsed() ? CommandKind::Set : CommandKind::Show;
    line.recurse = !noRecurse;
    Choose(line.choices.Private, line.choices.PrivateIndex, kBitValues, privateBit);
    Choose(line.choices.Original, line.choices.OriginalIndex, kBitValues, original);
    Choose(line.choices.Copyrighted, line.choices.CopyrightedIndex, kBitValues, copyright);
    Choose(line.choices.Emphasis, line.choices.EmphasisIndex, kEmphasisValues, emphasis);
    line.choices.FirstFrameOnly = firstFrame;
    line.choices.NotUpdateTimeStamp = !noKeepTimes;
    return {std::move(line), 0};
}
