#include "cli/options.h"

#include <string_view>

namespace cli {

namespace {

// True when the argument is exactly the ASCII text `option`.
bool is(const Argument& argument, std::string_view option)
{
    if (argument.size() != option.size())
        return false;
    for (std::size_t i = 0; i < option.size(); ++i)
        if (argument[i] != static_cast<Argument::value_type>(option[i]))
            return false;
    return true;
}

bool startsWith(const Argument& argument, std::string_view prefix)
{
    return argument.size() >= prefix.size() && is(argument.substr(0, prefix.size()), prefix);
}

} // namespace

std::string argumentText(const Argument& argument)
{
    const auto text = std::filesystem::path(argument).u8string();
    return std::string(text.begin(), text.end());
}

ParsedOptions parseOptions(const std::vector<Argument>& arguments, OfferedOptions offered)
{
    ParsedOptions parsed;
    Options& options = parsed.options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size() && parsed.usageError.empty(); ++i) {
        const Argument& argument = arguments[i];
        if (optionsEnded || !startsWith(argument, "-") || is(argument, "-")) {
            if (options.dropped)
                parsed.usageError = "unexpected argument '" + argumentText(argument) + "'";
            else
                options.dropped = std::filesystem::path(argument);
        } else if (is(argument, "--")) {
            optionsEnded = true;
        } else if (is(argument, "-h") || is(argument, "--help")) {
            options.help = true;
        } else if (is(argument, "--version")) {
            options.version = true;
        } else if (offered.dryRun && (is(argument, "-n") || is(argument, "--dry-run"))) {
            options.dryRun = true;
        } else if (offered.undo && is(argument, "--undo")) {
            options.undo = true;
        } else if (offered.undo && is(argument, "--backups")) {
            options.listBackups = true;
        } else if (offered.undo && is(argument, "--restore")) {
            if (i + 1 == arguments.size())
                parsed.usageError = "option '--restore' needs a backup's number or file name";
            else
                options.restore = arguments[++i];
        } else if (offered.undo && startsWith(argument, "--restore=")) {
            options.restore = argument.substr(10);
        } else if (offered.quiet && (is(argument, "-q") || is(argument, "--quiet"))) {
            options.quiet = true;
        } else if (offered.table && is(argument, "--table")) {
            options.table = true;
        } else if (is(argument, "-C") || is(argument, "--folder")) {
            if (i + 1 == arguments.size())
                parsed.usageError = "option '" + argumentText(argument) + "' needs a folder";
            else
                options.folders.emplace_back(arguments[++i]);
        } else if (startsWith(argument, "--folder=")) {
            options.folders.emplace_back(argument.substr(9));
        } else {
            parsed.usageError = "unknown option '" + argumentText(argument) + "'";
        }
    }
    if (parsed.usageError.empty() && (options.undo + options.listBackups + options.restore.has_value()) > 1)
        parsed.usageError = "--undo, --backups and --restore go one at a time";
    return parsed;
}

} // namespace cli
