// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include "cli/FlagValues.h"
#include "cli/TimeText.h"

#include <CLI/CLI.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <utility>

namespace velmora {

namespace {

// Turns the program's arguments into a CommandLine for show, set, check or undo, or prints help,
// the version or an error and returns none. CLI11 writes through references to local variables and
// to fields of the CommandLine, which are bound while the options are registered. After the parse,
// the helpers check what the parser leaves open, such as repeated flags and file names that begin
// with a dash, and convert the texts to values. They report trouble by throwing UsageError, which
// ParseCommandLine catches beside the parser's own exceptions; both lead to exit status 2.
constexpr int kUsageError = 2;

// Carries only the complaint itself. ParseCommandLine puts the program and command name before it
// and the hint about --help after it.
struct UsageError {
    std::string message;
};

// A flag option as given: every occurrence, so that a repeated one is told.
struct FlagOption {
    const char* name;
    std::vector<std::string> given;
};

// TakeAll collects repeated options so that ValueOf can refuse them in its own words. Without
// allow_extra_args(false) an option bound to a vector could also take the arguments after its
// value: in "--private 1 a.mp3" the file name has to remain a path. The parser keeps a reference
// to option.given, so the option must outlive the parse.
void AddFlagOption(CLI::App& command, FlagOption& option, const char* spellings,
                   const std::string& help) {
    command.add_option(option.name, option.given, help)
        ->option_text(spellings)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
}

// The value of a flag option, or none when it was not given.
std::optional<int> ValueOf(const FlagOption& option,
                           std::optional<int> (*parse)(const std::string&), const char* spellings) {
    if (option.given.empty()) {
        return std::nullopt;
    }
    // A repeat is refused even when both values are the same.
    if (option.given.size() > 1) {
        throw UsageError{std::string(option.name) + " is given more than once; give it once"};
    }
    const std::optional<int> value = parse(option.given.front());
    if (!value) {
        throw UsageError{std::string(option.name) + ": '" + option.given.front() +
                         "' is not one of " + spellings};
    }
    return value;
}

// Zero is also a real choice, so switchedOn has to be read before index: "--private 0" gives true
// and 0, an absent option gives false and 0.
void Choose(bool& switchedOn, int32_t& index, std::optional<int> value) {
    switchedOn = value.has_value();
    index = value.value_or(0);
}

// The options the listing commands share.
struct ListingFlags {
    // FinishListing looks only at noRecurse, as searching sub-folders is the default. This field
    // gives -r a target, so that it is accepted and can exclude --no-recurse.
    bool recurse = false;
    bool noRecurse = false;
    std::vector<std::string> extensions;
};

// Called once for each listing command with the same targets. That works because one run has
// exactly one command, so only that command's options are written.
void AddListingOptions(CLI::App& command, CommandLine& line, ListingFlags& flags) {
    command.add_option("PATH", line.paths, "Files, and folders to search");
    command
        .add_option("-T,--files-from", line.filesFrom,
                    "Read further paths from FILE, one a line ('-': standard input)")
        ->option_text("FILE");
    command.add_flag("-0,--null", line.nullSeparated,
                     "The names in --files-from end with NUL, not a line end");
    command.add_flag("--strict", line.strict,
                     "Fail the files found in folders that are not MPEG audio, rather than skip "
                     "them");
    CLI::Option* recurse = command.add_flag("-r,--recursive", flags.recurse,
                                            "Search the sub-folders of a folder too (the default)");
    CLI::Option* noRecurse =
        command.add_flag("--no-recurse", flags.noRecurse, "Do not search the sub-folders");
    recurse->excludes(noRecurse);
    command
        .add_option("--extensions", flags.extensions,
                    "Extensions to collect from folders, such as mp3,mp2,mp1 ('+mp2' adds to "
                    "mp3,rmp,wav)")
        ->option_text("LIST")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
}

// The two switches land in separate variables that ParseCommandLine merges into one Verbosity. As
// they exclude each other, at most one is set by then.
void AddOutputOptions(CLI::App& command, CommandLine& line, bool& verbose, bool& quiet) {
    command.add_flag("--json", line.json, "One JSON object per line and file");
    CLI::Option* v = command.add_flag("-v,--verbose", verbose, "Tell more of what was done");
    CLI::Option* q = command.add_flag("-q,--quiet", quiet,
                                      "Print only errors (and JSON when asked); no progress");
    v->excludes(q);
}

void AddJobsOption(CLI::App& command, CommandLine& line) {
    // Checked before the parser turns the text into a number, so that "x" is told as "0" is.
    const CLI::Validator oneTo256(
        [](const std::string& text) {
            // Three digits at most keep std::stoi from overflowing or throwing. "256" passes,
            // "007" counts as 7, and "1000" or "x" becomes 0 and fails the range test below.
            const bool digits = !text.empty() && text.size() <= 3 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            const int value = digits ? std::stoi(text) : 0;
            // CLI11 takes an empty string from a validator as success and any other as the error
            // text.
            return value >= 1 && value <= 256 ? std::string()
                                              : "'" + text + "' is not a number from 1 to 256";
        },
        "");
    command.add_option("-j,--jobs", line.jobs, "Work on N files at once, 1 to 256 (default 1)")
        ->option_text("N")
        ->check(oneTo256);
}

// Needs line.paths to be complete, including the names that begin with a dash, or a command line
// naming only such a file would be refused for want of a PATH.
void FinishListing(CommandLine& line, const ListingFlags& flags) {
    line.listing.recurse = !flags.noRecurse;
    if (flags.extensions.size() > 1) {
        throw UsageError{"--extensions is given more than once; give it once"};
    }
    if (!flags.extensions.empty()) {
        // An empty result stands for a text that names no extension, which is refused rather than
        // left to search for nothing.
        line.listing.extensions = ParseExtensionList(flags.extensions.front());
        if (line.listing.extensions.empty()) {
            throw UsageError{"--extensions: '" + flags.extensions.front() +
                             "' is not a list of extensions such as mp3,mp2"};
        }
    }
    if (line.paths.empty() && !line.filesFrom) {
        throw UsageError{"name at least one PATH, or give --files-from"};
    }
}

bool Exists(const std::string& path) {
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link counts as existing even when its target
    // is gone.
    return ::lstat(path.c_str(), &st) == 0;
}

// Arguments the parser could not take as options: an existing file whose name
// begins with "-" is a path; anything else is a usage error.
std::vector<std::string> PathsAmong(const std::vector<std::string>& extras) {
    std::vector<std::string> paths;
    bool afterSeparator = false;
    for (const std::string& extra : extras) {
        // Only the first "--" is the separator; a second one is taken as a path.
        if (extra == "--" && !afterSeparator) {
            afterSeparator = true;
            continue;
        }
        // Before the separator an argument gets through only if it begins with "-" and names
        // something that exists. After it everything is a path, and whether it exists is not asked
        // here.
        if (!afterSeparator && (extra.empty() || extra[0] != '-' || !Exists(extra))) {
            const bool dash = !extra.empty() && extra[0] == '-';
            // The hint about file names is given for a single dash only: "-x.mp3" is told to use
            // -- or ./-x.mp3, while "--foo" just becomes "unknown option --foo".
            const bool longOption = extra.rfind("--", 0) == 0;
            throw UsageError{(dash ? "unknown option " : "unexpected argument ") + extra +
                             (dash && !longOption ? "; to name a file beginning with '-', put it "
                                                    "after -- or write ./" +
                                                        extra
                                                  : std::string())};
        }
        paths.push_back(extra);
    }
    return paths;
}

// The paths in the order they stand on the command line, whether the parser
// took them as paths or they begin with "-".
std::vector<std::string> InCommandLineOrder(int argc, char** argv, std::vector<std::string> paths,
                                            std::vector<std::string> dashed) {
    // With paths {b.mp3, c.mp3} and dashed {-a.mp3}, the arguments "b.mp3 -a.mp3 c.mp3" give those
    // three names in that order.
    std::vector<std::string> ordered;
    auto take = [](std::vector<std::string>& from, const std::string& arg) {
        const auto it = std::find(from.begin(), from.end(), arg);
        if (it == from.end()) {
            return false;
        }
        // Each match is used up, so a path given twice appears twice and not four times. This is
        // why both lists are taken by value.
        from.erase(it);
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (take(paths, arg) || take(dashed, arg)) {
            ordered.push_back(arg);
        }
    }
    // Paths that equal no argument as written are put at the end, in the parser's order.
    ordered.insert(ordered.end(), paths.begin(), paths.end());
    return ordered;
}

// The parser's own words for a repeated option, in the words of the other
// usage errors.
std::string Reworded(const std::string& message) {
    // Static, so that the expression is built once. It depends on the wording of CLI11: "--jobs:
    // At Most 1 required but received 2" becomes "--jobs is given more than once; give it once",
    // and a message of any other form is passed on as it is.
    static const std::regex kRepeated("(-[-\\w]+): At Most 1 required but received \\d+");
    std::smatch match;
    if (std::regex_match(message, match, kRepeated)) {
        return match[1].str() + " is given more than once; give it once";
    }
    return message;
}

// undo takes runs, or a time, or --list, which takes nothing else.
void FinishUndo(CommandLine& line, const std::optional<std::string>& since) {
    // Reads line.verbosity below, so ParseCommandLine must have set that before the call. --json
    // is not refused together with --list.
    if (line.listRuns && !line.runs.empty()) {
        throw UsageError{"unexpected argument " + line.runs.front() + ": --list takes no RUN"};
    }
    if (line.listRuns && since) {
        throw UsageError{"--list takes no --since; it lists every run"};
    }
    if (line.listRuns && line.verbosity != Verbosity::Normal) {
        throw UsageError{"--list takes neither -v nor -q"};
    }
    if (since && !line.runs.empty()) {
        throw UsageError{"name runs or give --since, not both"};
    }
    if (since) {
        // A form such as 14:30 names no date, so the present time is passed along.
        line.since = ParseTime(*since, std::time(nullptr));
        if (!line.since) {
            throw UsageError{"--since: '" + *since +
                             "' is not a time such as 2025-03-01, 2025-03-01 14:30, "
                             "2025-03-01T14:30:00+01:00 or 14:30"};
        }
    }
}

} // namespace

// Registers the options, parses, then checks and converts what was given. When the result holds no
// CommandLine, the text for the user has already been written, to out for help and version and to
// err for errors.
ParsedCommandLine ParseCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Shows, checks and changes the private, original, copyright and emphasis flags "
                 "of MPEG audio frame headers.",
                 "velmora-cli"};
    app.set_version_flag("--version", VELMORA_VERSION);
    // Exactly one command must be given. The commands below rely on this when they share the same
    // target variables.
    app.require_subcommand(1);
    app.footer("Run velmora-cli COMMAND --help for the options of a command.\n"
               "Exit status: 0 every file succeeded, 1 a file failed (or check found a fault), "
               "2 a usage error.");

    CommandLine line;
    ListingFlags listingFlags;
    bool verbose = false;
    bool quiet = false;
    bool firstFrame = false;
    bool allFrames = false;
    bool noKeepTimes = false;
    bool noJournal = false;
    // The name serves both to register the option and to begin the messages of ValueOf.
    FlagOption privateBit{"--private", {}};
    FlagOption original{"--original", {}};
    FlagOption copyright{"--copyright", {}};
    FlagOption emphasis{"--emphasis", {}};
    std::optional<std::string> format;
    std::optional<std::string> since;

    CLI::App* show = app.add_subcommand("show", "Print the flags players see and the first "
                                                "frame header of each file.");
    CLI::App* set = app.add_subcommand("set", "Change flags in each file, in place.");
    CLI::App* check = app.add_subcommand(
        "check", "Walk every frame: mixed flags, checksums, where the stream breaks.");
    CLI::App* undo = app.add_subcommand("undo", "Put back what a set run changed.");
    for (CLI::App* command : {show, set, check}) {
        AddListingOptions(*command, line, listingFlags);
        // Keeps arguments the parser does not know in remaining(), where PathsAmong can accept an
        // existing file such as "-x.mp3". undo takes no files and is left out, so there the parser
        // itself refuses them.
        command->allow_extras();
    }
    for (CLI::App* command : {show, set, check, undo}) {
        AddOutputOptions(*command, line, verbose, quiet);
    }
    AddJobsOption(*set, line);
    AddJobsOption(*check, line);
    // Has to come after AddOutputOptions, since get_option throws when --json is not yet
    // registered on show.
    show->add_option("--format", format,
                     "Print each file as FORMAT says: %f path, %c copyright, %o original, %e "
                     "emphasis, ... (see the man page), \\n a line end")
        ->option_text("FORMAT")
        ->excludes(show->get_option("--json"));

    AddFlagOption(*set, privateBit, kBitSpellings, "Clear (0) or set (1) the private bit");
    AddFlagOption(*set, original, kBitSpellings, "Mark as copy (0) or original (1)");
    AddFlagOption(*set, copyright, kBitSpellings, "Clear (0) or set (1) the copyright bit");
    AddFlagOption(*set, emphasis, kEmphasisSpellings,
                  "None, 50/15 microseconds, the reserved value, or CCITT J.17");
    CLI::Option* first =
        set->add_flag("--first-frame", firstFrame, "Change the first frame header only");
    CLI::Option* all =
        set->add_flag("--all-frames", allFrames, "Change every frame header (the default)");
    // Only firstFrame is read after the parse; without it every frame is changed.
    first->excludes(all);
    set->add_flag("--no-keep-times", noKeepTimes, "Let the modification time change");
    set->add_flag("-n,--dry-run", line.dryRun, "Write nothing; tell what would change");
    set->add_flag("--no-journal", noJournal, "Record nothing for undo");

    undo->add_option("RUN", line.runs,
                     "Runs to undo, as undo --list names them (default: the last that can be)");
    undo->add_option("--since", since,
                     "Undo every run started since TIME: 2025-03-01, 2025-03-01 14:30, "
                     "2025-03-01T14:30:00+01:00, 14:30")
        ->option_text("TIME");
    undo->add_flag("--list", line.listRuns, "List the recorded runs, newest last");

    // Without this, a misspelt command would only be told that one is missing.
    const std::vector<CLI::App*> commands{show, set, check, undo};
    // An argument that begins with "-" is left to the parser, as it may be --help or --version. An
    // empty first argument does not begin with one and is told as an unknown command.
    if (argc > 1 && argv[1][0] != '-' &&
        std::none_of(commands.begin(), commands.end(),
                     [&](const CLI::App* command) { return argv[1] == command->get_name(); })) {
        err << "velmora-cli: unknown command '" << argv[1] << "': use show, set, check or undo\n"
            << "Run velmora-cli --help for the usage.\n";
        return {std::nullopt, kUsageError};
    }
    // Declared outside the try block so that the handler for UsageError can name the command. It
    // is set right after the parse, before any helper can throw.
    std::string commandName;
    try {
        app.parse(argc, argv);
        // show can be the last resort here because the parse throws when no command was given.
        CLI::App* chosen = set->parsed()     ? set
                           : check->parsed() ? check
                           : undo->parsed()  ? undo
                                             : show;
        commandName = chosen->get_name();
        line.kind = chosen == set     ? CommandKind::Set
                    : chosen == check ? CommandKind::Check
                    : chosen == undo  ? CommandKind::Undo
                                      : CommandKind::Show;
        line.verbosity = quiet     ? Verbosity::Quiet
                         : verbose ? Verbosity::Verbose
                                   : Verbosity::Normal;
        // undo leaves early, since it has no paths, extensions or flag choices to finish.
        if (line.kind == CommandKind::Undo) {
            FinishUndo(line, since);
            return {std::move(line), 0};
        }
        const std::vector<std::string> dashed = PathsAmong(chosen->remaining());
        // Must run before FinishListing, which counts the paths.
        line.paths = InCommandLineOrder(argc, argv, line.paths, dashed);
        FinishListing(line, listingFlags);
        if (format) {
            std::string error;
            // Only show registers --format, so this stays unset for set and check. Parse fills
            // error when it returns nothing.
            line.format = ShowFormat::Parse(*format, error);
            if (!line.format) {
                throw UsageError{"--format: " + error};
            }
        }
        if (line.kind == CommandKind::Set) {
            Choose(line.choices.setPrivate, line.choices.privateIndex,
                   ValueOf(privateBit, BitValue, kBitSpellings));
            Choose(line.choices.setOriginal, line.choices.originalIndex,
                   ValueOf(original, BitValue, kBitSpellings));
            Choose(line.choices.setCopyrighted, line.choices.copyrightedIndex,
                   ValueOf(copyright, BitValue, kBitSpellings));
            Choose(line.choices.setEmphasis, line.choices.emphasisIndex,
                   ValueOf(emphasis, EmphasisValue, kEmphasisSpellings));
            // A choice of value 0 counts as given, because the switches are tested and not the
            // indexes.
            if (!line.choices.setPrivate && !line.choices.setOriginal &&
                !line.choices.setCopyrighted && !line.choices.setEmphasis) {
                throw UsageError{
                    "give at least one of --private, --original, --copyright, --emphasis"};
            }
            line.choices.firstFrameOnly = firstFrame;
            line.choices.keepTimeStamps = !noKeepTimes;
            // A dry run writes nothing, so there is nothing to record for undo even without
            // --no-journal.
            line.journal = !noJournal && !line.dryRun;
        }
    } catch (const CLI::CallForHelp&) {
        // The exceptions for help and version derive from CLI::ParseError, so their handlers must
        // stand before that one, or asking for help would end as a usage error.
        out << app.help();
        return {};
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return {};
    } catch (const CLI::CallForVersion& version) {
        out << "velmora-cli " << version.what() << '\n';
        return {};
    } catch (const CLI::ParseError& e) {
        // Names no command, as the parse may have failed before one was known.
        err << "velmora-cli: " << Reworded(e.what()) << "\nRun velmora-cli --help for the usage.\n";
        return {std::nullopt, kUsageError};
    } catch (const UsageError& e) {
        err << "velmora-cli " << commandName << ": " << e.message << "\nRun velmora-cli "
            << commandName << " --help for the usage.\n";
        return {std::nullopt, kUsageError};
    }
    return {std::move(line), 0};
}

} // namespace velmora
