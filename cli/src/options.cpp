#include "cli/options.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace cli {

namespace {

// One option: its names, its argument, the mode it chooses (if any), its
// --help text and what it sets. Parsing, --help's option lines and the usage
// errors come from these rows and the programs' tables of them alone.
struct OptionSpec {
    char shortName; // '\0' for none
    std::string_view longName; // without its "--"
    std::string_view argument; // what it takes ("FOLDER"), or empty for nothing
    std::optional<Mode> chooses; // the mode it runs in place of the program's own work
    std::string_view help; // its --help text, lines split at "\n"
    void (*set)(Options& options, const Argument& value);
};

constexpr OptionSpec dryRunOption{'n',
                                  "dry-run",
                                  "",
                                  std::nullopt,
                                  "show what the import would change, team by team, with\n"
                                  "its warnings, and change nothing (no backup, no wait);\n"
                                  "it refuses what the import would refuse. It opens\n"
                                  "with a line saying that nothing is written and ends\n"
                                  "with what a real run would do; on a console it lists\n"
                                  "the first 20 changes",
                                  [](Options& options, const Argument&) { options.dryRun = true; }};
constexpr OptionSpec quietOption{'q',
                                 "quiet",
                                 "",
                                 std::nullopt,
                                 "no warnings and no summary of the changes (errors stay)",
                                 [](Options& options, const Argument&) { options.quiet = true; }};
constexpr OptionSpec undoOption{'\0',
                                "undo",
                                "",
                                Mode::undo,
                                "put back the newest whole backup that differs from\n"
                                "TEAMS.DB, keeping the TEAMS.DB it replaces as a backup\n"
                                "too (so a second --undo goes forward again), and say\n"
                                "what that changed; reads no importlines.txt and does\n"
                                "not wait",
                                nullptr};
constexpr OptionSpec restoreOption{'\0',
                                   "restore",
                                   "NUMBER",
                                   Mode::restore,
                                   "put back that backup (its number, or its file name in\n"
                                   "backups) in the same way; with -n, show what it would",
                                   [](Options& options, const Argument& value) { options.restore = value; }};
constexpr OptionSpec backupsOption{'\0',
                                   "backups",
                                   "",
                                   Mode::backups,
                                   "list the backups newest first: number, name, time and\n"
                                   "how each differs from TEAMS.DB now",
                                   nullptr};
constexpr OptionSpec tableOption{'\0',
                                 "table",
                                 "",
                                 Mode::table,
                                 "show every team's lines as a table to read them by\n"
                                 "(values numbered 1 to 48 as in a line of the file;\n"
                                 "41 to 48 are the box score's excluded skater slots),\n"
                                 "and write nothing, take no lock, not wait",
                                 nullptr};
constexpr OptionSpec folderOption{'C',
                                  "folder",
                                  "FOLDER",
                                  std::nullopt,
                                  "work in that data folder instead of the current one",
                                  [](Options& options, const Argument& value) { options.folders.emplace_back(value); }};
// The argument that is no option, listed among them for --help only.
constexpr OptionSpec folderArgument{'\0',
                                    "",
                                    "FOLDER or FILE",
                                    std::nullopt,
                                    "the same, as one argument: the data folder, or a file in\n"
                                    "it (TEAMS.DB, say), as a folder dropped on the program\n"
                                    "gives it; lineimport reads a text file given so (or\n"
                                    "dropped on it) in place of importlines.txt",
                                    nullptr};
constexpr OptionSpec helpOption{
    'h', "help", "", std::nullopt, "show this text and end", [](Options& options, const Argument&) {
        options.help = true;
    }};
constexpr OptionSpec versionOption{
    '\0', "version", "", std::nullopt, "show the program's version and end", [](Options& options, const Argument&) {
        options.version = true;
    }};

// Each program's options, in --help's order; the last four rows are all three's.
using OptionTable = std::span<const OptionSpec* const>;
constexpr std::array<const OptionSpec*, 4> gamesheetOptions{&folderOption, &folderArgument, &helpOption,
                                                            &versionOption};
constexpr std::array<const OptionSpec*, 5> lineexportOptions{&tableOption, &folderOption, &folderArgument, &helpOption,
                                                             &versionOption};
constexpr std::array<const OptionSpec*, 9> lineimportOptions{&dryRunOption,   &quietOption,   &undoOption,
                                                             &restoreOption,  &backupsOption, &folderOption,
                                                             &folderArgument, &helpOption,    &versionOption};
constexpr std::array<Program, 3> programs{Program::gamesheet, Program::lineexport, Program::lineimport};

OptionTable optionsOf(Program program)
{
    switch (program) {
    case Program::gamesheet:
        return gamesheetOptions;
    case Program::lineexport:
        return lineexportOptions;
    case Program::lineimport:
        return lineimportOptions;
    }
    return {};
}

// What each mode takes beside it: a preview (-n), and -q, which leaves out
// the import's warnings and summary. The order is that of the usage error
// for two modes at once.
struct ModeSpec {
    Mode mode;
    const OptionSpec* option; // nothing for the program's own work
    bool takesPreview;
    bool takesQuiet;
    std::string_view why; // why it takes neither, where it takes none
};
constexpr std::array<ModeSpec, 5> modeTable{{
    {Mode::work, nullptr, true, true, ""},
    {Mode::undo, &undoOption, true, false, "only an import has warnings and a summary of changes to leave out"},
    {Mode::backups, &backupsOption, false, false, "it changes nothing, so there is nothing to preview or quiet"},
    {Mode::restore, &restoreOption, true, false, "only an import has warnings and a summary of changes to leave out"},
    {Mode::table, &tableOption, false, false, "it changes nothing"},
}};

const ModeSpec& modeSpec(Mode mode)
{
    return *std::find_if(modeTable.begin(), modeTable.end(),
                         [mode](const ModeSpec& spec) { return spec.mode == mode; });
}

// The argument as ASCII text when it is all ASCII; otherwise empty (no
// option name holds anything else).
std::string asciiOf(const Argument& argument)
{
    std::string text;
    for (const auto c : argument) {
        const auto code = static_cast<std::make_unsigned_t<Argument::value_type>>(c);
        if (code > 0x7F)
            return "";
        text += static_cast<char>(code);
    }
    return text;
}

const OptionSpec* findShort(OptionTable table, char name)
{
    for (const OptionSpec* spec : table)
        if (spec->shortName != '\0' && spec->shortName == name)
            return spec;
    return nullptr;
}

const OptionSpec* findLong(OptionTable table, std::string_view name)
{
    for (const OptionSpec* spec : table)
        if (!spec->longName.empty() && spec->longName == name)
            return spec;
    return nullptr;
}

// How the option is written in a message: "--restore", or "-n" for one that
// has no long name.
std::string shownName(const OptionSpec& spec)
{
    return spec.longName.empty() ? std::string("-") + spec.shortName : "--" + std::string(spec.longName);
}

// The usage error for an option that is not the program's but another's,
// named as such; empty where no program has it.
std::string anotherProgramsOption(const std::string& written, const std::function<const OptionSpec*(OptionTable)>& find)
{
    for (const Program other : programs)
        if (const OptionSpec* spec = find(optionsOf(other)))
            return "unknown option '" + written + "': " + shownName(*spec) + " is an option of " +
                   std::string(programName(other));
    return "";
}

// The usage error where the modes chosen cannot run as given: two at once,
// or -n or -q beside a mode that takes none; empty where they can.
std::string modeError(const Options& options, const std::vector<Mode>& chosen, Program program)
{
    if (chosen.size() > 1) {
        std::vector<std::string> names;
        for (const ModeSpec& spec : modeTable)
            if (spec.option && findLong(optionsOf(program), spec.option->longName))
                names.push_back(shownName(*spec.option));
        std::string list;
        for (std::size_t at = 0; at < names.size(); ++at)
            list += (at == 0 ? "" : at + 1 == names.size() ? " and " : ", ") + names[at];
        return list + " go one at a time";
    }
    const ModeSpec& mode = modeSpec(options.mode);
    if (options.dryRun && !mode.takesPreview)
        return shownName(*mode.option) + " takes no -n: " + std::string(mode.why);
    if (options.quiet && !mode.takesQuiet)
        return shownName(*mode.option) + " takes no -q: " + std::string(mode.why);
    return "";
}

} // namespace

std::string argumentText(const Argument& argument)
{
    const auto text = std::filesystem::path(argument).u8string();
    return std::string(text.begin(), text.end());
}

std::string_view programName(Program program)
{
    switch (program) {
    case Program::gamesheet:
        return "gamesheet";
    case Program::lineexport:
        return "lineexport";
    case Program::lineimport:
        return "lineimport";
    }
    return "";
}

std::string optionLines(Program program)
{
    constexpr std::size_t nameColumn = 21; // the help text starts after it and two spaces
    std::string lines;
    for (const OptionSpec* row : optionsOf(program)) {
        const OptionSpec& spec = *row;
        std::string names;
        if (spec.longName.empty() && spec.shortName == '\0')
            names = "  " + std::string(spec.argument);
        else
            names = std::string(spec.shortName != '\0' ? std::string("  -") + spec.shortName + ", " : "      ") + "--" +
                    std::string(spec.longName) + (spec.argument.empty() ? "" : " " + std::string(spec.argument));
        names.resize(std::max(names.size() + 1, nameColumn + 2), ' ');
        std::string_view help = spec.help;
        for (bool first = true; !help.empty() || first; first = false) {
            const std::size_t end = help.find('\n');
            lines += (first ? names : std::string(nameColumn + 2, ' ')) + std::string(help.substr(0, end)) + "\n";
            help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
        }
    }
    return lines;
}

ParsedOptions parseOptions(const std::vector<Argument>& arguments, Program program)
{
    ParsedOptions parsed;
    Options& options = parsed.options;
    std::string& error = parsed.usageError;
    const OptionTable table = optionsOf(program);
    std::vector<Mode> chosen;
    bool optionsEnded = false;
    // What the option `spec` sets, with its value.
    const auto apply = [&](const OptionSpec& spec, const Argument& value) {
        if (spec.chooses) {
            if (std::find(chosen.begin(), chosen.end(), *spec.chooses) == chosen.end())
                chosen.push_back(*spec.chooses);
            options.mode = *spec.chooses;
        }
        if (spec.set)
            spec.set(options, value);
    };
    // The next argument, as the value of the option `spec` (written as
    // `written`); false, with the usage error, when there is none.
    const auto takeValue = [&](std::size_t& i, const OptionSpec& spec, const std::string& written) {
        if (i + 1 == arguments.size()) {
            error =
                "option '" + written + "' needs " +
                (spec.argument == "FOLDER" ? std::string("a folder") : std::string("a backup's number or file name"));
            return false;
        }
        apply(spec, arguments[++i]);
        return true;
    };
    for (std::size_t i = 0; i < arguments.size() && error.empty(); ++i) {
        const Argument& argument = arguments[i];
        const std::string ascii = asciiOf(argument);
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            if (options.dropped)
                error = "unexpected argument '" + argumentText(argument) + "'";
            else
                options.dropped = std::filesystem::path(argument);
        } else if (ascii == "--") {
            optionsEnded = true;
        } else if (argument[1] == '-') {
            // --name, or --name=VALUE for one that takes a value.
            const std::size_t equals = ascii.find('=');
            const std::string name = ascii.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const OptionSpec* spec = ascii.empty() ? nullptr : findLong(table, name);
            if (!spec) {
                if (!ascii.empty())
                    error = anotherProgramsOption(ascii.substr(0, equals),
                                                  [&name](OptionTable other) { return findLong(other, name); });
                if (error.empty())
                    error = "unknown option '" + argumentText(argument) + "'";
            } else if (equals != std::string::npos) {
                if (spec->argument.empty())
                    error = "option '" + shownName(*spec) + "' takes no value";
                else
                    apply(*spec, argument.substr(equals + 1));
            } else if (spec->argument.empty()) {
                apply(*spec, {});
            } else {
                takeValue(i, *spec, ascii);
            }
        } else {
            // -x, combined as -nq, the last of them taking a value attached (-Cleague) or the next argument.
            for (std::size_t at = 1; at < argument.size() && error.empty(); ++at) {
                const auto code = static_cast<std::make_unsigned_t<Argument::value_type>>(argument[at]);
                const char letter = code > 0 && code < 0x7F ? static_cast<char>(code) : '\0';
                const OptionSpec* spec = letter != '\0' ? findShort(table, letter) : nullptr;
                if (!spec) {
                    if (letter != '\0')
                        error = anotherProgramsOption(std::string("-") + letter,
                                                      [letter](OptionTable other) { return findShort(other, letter); });
                    if (error.empty())
                        error = "unknown option '" + argumentText(argument) + "'";
                    break;
                }
                if (spec->argument.empty()) {
                    apply(*spec, {});
                } else if (at + 1 < argument.size()) {
                    apply(*spec, argument.substr(at + 1));
                    break;
                } else {
                    takeValue(i, *spec, std::string("-") + spec->shortName);
                }
            }
        }
    }
    if (error.empty())
        error = modeError(options, chosen, program);
    return parsed;
}

} // namespace cli
