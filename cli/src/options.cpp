#include "cli/options.h"

#include <array>
#include <string_view>
#include <type_traits>
#include <algorithm>

namespace cli {

namespace {

// Which programs offer an option: all three, or one by the flag of
// OfferedOptions that it needs.
enum class Offer { all, dryRun, undo, quiet, table };

// One option: its names, its argument, who offers it, its --help text and
// what it sets. Parsing, --help's option lines and the usage errors come
// from this table alone.
struct OptionSpec {
    char shortName; // '\0' for none
    std::string_view longName; // without its "--"
    std::string_view argument; // what it takes ("FOLDER"), or empty for nothing
    Offer offer;
    std::string_view program; // the one program that offers it, for the others' usage errors
    std::string_view help; // its --help text, lines split at "\n"
    void (*set)(Options& options, const Argument& value);
};

// The order is --help's.
constexpr std::array<OptionSpec, 10> optionTable{{
    {'n', "dry-run", "", Offer::dryRun, "lineimport",
     "show what the import would change, team by team, with\n"
     "its warnings, and change nothing (no backup, no wait);\n"
     "it refuses what the import would refuse. It opens\n"
     "with a line saying that nothing is written and ends\n"
     "with what a real run would do; on a console it lists\n"
     "the first 20 changes",
     [](Options& options, const Argument&) { options.dryRun = true; }},
    {'q', "quiet", "", Offer::quiet, "lineimport", "no warnings and no summary of the changes (errors stay)",
     [](Options& options, const Argument&) { options.quiet = true; }},
    {'\0', "undo", "", Offer::undo, "lineimport",
     "put back the newest whole backup that differs from\n"
     "TEAMS.DB, keeping the TEAMS.DB it replaces as a backup\n"
     "too (so a second --undo goes forward again), and say\n"
     "what that changed; reads no importlines.txt and does\n"
     "not wait",
     [](Options& options, const Argument&) { options.undo = true; }},
    {'\0', "restore", "NUMBER", Offer::undo, "lineimport",
     "put back that backup (its number, or its file name in\n"
     "backups) in the same way; with -n, show what it would",
     [](Options& options, const Argument& value) { options.restore = value; }},
    {'\0', "backups", "", Offer::undo, "lineimport",
     "list the backups newest first: number, name, time and\n"
     "how each differs from TEAMS.DB now",
     [](Options& options, const Argument&) { options.listBackups = true; }},
    {'\0', "table", "", Offer::table, "lineexport",
     "show every team's lines as a table to read them by\n"
     "(values numbered 1 to 48 as in a line of the file;\n"
     "41 to 48 are the box score's excluded skater slots),\n"
     "and write nothing, take no lock, not wait",
     [](Options& options, const Argument&) { options.table = true; }},
    {'C', "folder", "FOLDER", Offer::all, "", "work in that data folder instead of the current one",
     [](Options& options, const Argument& value) { options.folders.emplace_back(value); }},
    // The argument that is no option, listed among them for --help only.
    {'\0', "", "FOLDER or FILE", Offer::all, "",
     "the same, as one argument: the data folder, or a file in\n"
     "it (TEAMS.DB, say), as a folder dropped on the program\n"
     "gives it; lineimport reads a text file given so (or\n"
     "dropped on it) in place of importlines.txt",
     nullptr},
    {'h', "help", "", Offer::all, "", "show this text and end",
     [](Options& options, const Argument&) { options.help = true; }},
    {'\0', "version", "", Offer::all, "", "show the program's version and end",
     [](Options& options, const Argument&) { options.version = true; }},
}};

bool isOffered(const OptionSpec& spec, const OfferedOptions& offered)
{
    switch (spec.offer) {
    case Offer::all:
        return true;
    case Offer::dryRun:
        return offered.dryRun;
    case Offer::undo:
        return offered.undo;
    case Offer::quiet:
        return offered.quiet;
    case Offer::table:
        return offered.table;
    }
    return false;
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

const OptionSpec* findShort(char name)
{
    for (const OptionSpec& spec : optionTable)
        if (spec.shortName != '\0' && spec.shortName == name)
            return &spec;
    return nullptr;
}

const OptionSpec* findLong(std::string_view name)
{
    for (const OptionSpec& spec : optionTable)
        if (!spec.longName.empty() && spec.longName == name)
            return &spec;
    return nullptr;
}

// How the option is written in a message: "--restore", or "-n" for one that
// has no long name.
std::string shownName(const OptionSpec& spec)
{
    return spec.longName.empty() ? std::string("-") + spec.shortName : "--" + std::string(spec.longName);
}

// The usage error for an option that this program does not offer, or an
// empty text when it does.
std::string notOfferedError(const OptionSpec& spec, const OfferedOptions& offered, const std::string& written)
{
    if (isOffered(spec, offered))
        return "";
    return "unknown option '" + written + "': " + shownName(spec) + " is an option of " + std::string(spec.program);
}

} // namespace

std::string argumentText(const Argument& argument)
{
    const auto text = std::filesystem::path(argument).u8string();
    return std::string(text.begin(), text.end());
}

std::string optionLines(const OfferedOptions& offered)
{
    constexpr std::size_t nameColumn = 21; // the help text starts after it and two spaces
    std::string lines;
    for (const OptionSpec& spec : optionTable) {
        if (!isOffered(spec, offered))
            continue;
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

ParsedOptions parseOptions(const std::vector<Argument>& arguments, OfferedOptions offered)
{
    ParsedOptions parsed;
    Options& options = parsed.options;
    std::string& error = parsed.usageError;
    bool optionsEnded = false;
    // The next argument, as the value of the option `spec` (written as
    // `written`); false, with the usage error, when there is none.
    const auto takeValue = [&](std::size_t& i, const OptionSpec& spec, const std::string& written) {
        if (i + 1 == arguments.size()) {
            error =
                "option '" + written + "' needs " +
                (spec.argument == "FOLDER" ? std::string("a folder") : std::string("a backup's number or file name"));
            return false;
        }
        spec.set(options, arguments[++i]);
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
            const OptionSpec* spec =
                findLong(ascii.substr(2, equals == std::string::npos ? std::string::npos : equals - 2));
            if (!spec || ascii.empty()) {
                error = "unknown option '" + argumentText(argument) + "'";
            } else if (error = notOfferedError(*spec, offered, ascii.substr(0, equals)); !error.empty()) {
            } else if (equals != std::string::npos) {
                if (spec->argument.empty())
                    error = "option '" + shownName(*spec) + "' takes no value";
                else
                    spec->set(options, argument.substr(equals + 1));
            } else if (spec->argument.empty()) {
                spec->set(options, {});
            } else {
                takeValue(i, *spec, ascii);
            }
        } else {
            // -x, combined as -nq, the last of them taking a value attached (-Cleague) or the next argument.
            for (std::size_t at = 1; at < argument.size() && error.empty(); ++at) {
                const auto code = static_cast<std::make_unsigned_t<Argument::value_type>>(argument[at]);
                const OptionSpec* spec = code > 0 && code < 0x7F ? findShort(static_cast<char>(code)) : nullptr;
                if (!spec) {
                    error = "unknown option '" + argumentText(argument) + "'";
                    break;
                }
                if (error = notOfferedError(*spec, offered, std::string("-") + spec->shortName); !error.empty())
                    break;
                if (spec->argument.empty()) {
                    spec->set(options, {});
                } else if (at + 1 < argument.size()) {
                    spec->set(options, argument.substr(at + 1));
                    break;
                } else {
                    takeValue(i, *spec, std::string("-") + spec->shortName);
                }
            }
        }
    }
    if (error.empty() && (options.undo + options.listBackups + options.restore.has_value()) > 1)
        error = "--undo, --backups and --restore go one at a time";
    return parsed;
}

} // namespace cli
