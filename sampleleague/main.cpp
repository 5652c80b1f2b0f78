// sampleleague: writes a complete, invented league into a folder: TEAMS.DB,
// KEY.DB, and the GAME.SAV and GSUMMARY.DB of one played game. Every city,
// name and figure is made up; the same folder is written on every run.

#include "cli/programguard.h"
#include "fileio/filestream.h"
#include "sampleleague/sampleleague.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view usage = R"(Usage: sampleleague [--force] FOLDER [EXTRA_EVENTS]
Writes an invented league into FOLDER (made when missing): TEAMS.DB, KEY.DB,
and the GAME.SAV and GSUMMARY.DB of one played game, for trying the programs.

EXTRA_EVENTS (a whole number, at most 10000000) more goals, penalties and
injuries make a long event log. It never writes over a league: a folder that
holds a TEAMS.DB, KEY.DB, GAME.SAV or GSUMMARY.DB that an earlier sample
league did not write is refused, --force or not (the sample league's files
carry a mark of their own). A folder that holds other files than a sample
league's, what the programs write beside it, the programs themselves and
their README is refused too, unless --force is given. Run it from a command
prompt: a folder dropped on it is not written.

Options:
  --force      write into a folder that holds other files all the same (the
               sample league's own four database files are replaced; nothing
               else is touched)
  -h, --help   show this text and end
)";

constexpr std::size_t mostExtraEvents = 10'000'000;

constexpr std::array<std::string_view, 4> databaseFiles{"TEAMS.DB", "KEY.DB", "GAME.SAV", "GSUMMARY.DB"};

// What the programs write beside a sample league, the programs themselves
// (with or without the Windows ending) and their packages' other files: no
// file of the operator's.
bool isToolsFile(const std::string& name)
{
    static const std::array<std::string_view, 17> own{"gamestats.txt",
                                                      "gamesummarystats.txt",
                                                      "exportlines.txt",
                                                      "importlines.txt",
                                                      "backups",
                                                      "gamesheet",
                                                      "lineexport",
                                                      "lineimport",
                                                      "sampleleague",
                                                      "gamesheet.exe",
                                                      "lineexport.exe",
                                                      "lineimport.exe",
                                                      "sampleleague.exe",
                                                      "README.txt",
                                                      "preview-import.cmd",
                                                      "undo-last-import.cmd",
                                                      "list-backups.cmd"};
    return std::find(own.begin(), own.end(), name) != own.end();
}

// True when the database file at `path` is one that a sample league wrote: a
// regular file (links followed) that carries the mark.
bool isSampleDatabase(const std::filesystem::path& path, std::string_view name)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    std::string head(sampleleague::sampleMarkEnd(name), '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return sampleleague::carriesSampleMark(name, head);
}

// Why the sample league may not be written into `folder`, or nothing.
std::optional<std::string> refusalOf(const std::filesystem::path& folder, bool force)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return std::nullopt;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (std::find(databaseFiles.begin(), databaseFiles.end(), name) != databaseFiles.end()) {
            if (!isSampleDatabase(entry.path(), name))
                return "holds a " + name + " that no sample league wrote, a league's own; nothing was written. " +
                       "sampleleague never writes over a league: name an empty or new folder";
        } else if (!force && !isToolsFile(name)) {
            return "holds files of its own (" + name +
                   "); nothing was written. Name an empty or new folder, or give --force";
        }
    }
    if (error)
        return "cannot be looked through, so whether it holds a league is not known; nothing was written: " +
               fileio::reasonText(error);
    return std::nullopt;
}

int usageError(const std::string& what)
{
    std::cerr << "sampleleague: " << what << "; see 'sampleleague --help'\n";
    return 2;
}

std::optional<std::size_t> eventCount(const std::string& text)
{
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::size_t count = std::stoul(text);
    return count <= mostExtraEvents ? std::optional<std::size_t>(count) : std::nullopt;
}

} // namespace

LEAGUE_PROGRAM_MAIN
{
    // Started by a double-click or with a folder dropped on it, in a window
    // of its own: nothing is written (a dropped game folder is the league).
    if (const cli::ConsoleWindow window = cli::systemConsoleWindow(); window.ownWindow) {
        window.output << "sampleleague writes an invented league for trying the programs. Run it from a command "
                         "prompt with the folder to write: sampleleague FOLDER. Nothing was written.\n"
                         "Press Enter to close this window.\n"
                      << std::flush;
        window.input.get();
        return 1;
    }
    bool force = false;
    std::vector<cli::Argument> words;
    for (const cli::Argument& argument : cli::argumentsOf(argumentCount, argumentValues)) {
        const std::string text = cli::argumentText(argument);
        if (text == "-h" || text == "--help") {
            std::cout << usage;
            return 0;
        }
        if (text == "--force")
            force = true;
        else if (text.size() > 1 && text.front() == '-')
            return usageError("unknown option '" + text + "'");
        else
            words.push_back(argument);
    }
    if (words.empty())
        return usageError("the folder to write is missing");
    if (words.size() > 2)
        return usageError("unexpected argument '" + cli::argumentText(words.at(2)) + "'");
    std::size_t extraEvents = 0;
    if (words.size() == 2) {
        const auto count = eventCount(cli::argumentText(words.at(1)));
        if (!count)
            return usageError("EXTRA_EVENTS must be a whole number from 0 to " + std::to_string(mostExtraEvents) +
                              ", not '" + cli::argumentText(words.at(1)) + "'");
        extraEvents = *count;
    }

    const std::filesystem::path folder = words.at(0);
    const std::string shown = cli::argumentText(words.at(0));
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        std::cerr << "sampleleague: " << shown << ": is not a folder\n";
        return 1;
    }
    if (const auto refusal = refusalOf(folder, force)) {
        std::cerr << "sampleleague: " << shown << ": " << *refusal << '\n';
        return 1;
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "sampleleague: " << shown << ": cannot be made: " << fileio::reasonText(error) << '\n';
        return 1;
    }
    try {
        sampleleague::sampleLeague(extraEvents).writeTo(folder);
    } catch (const std::exception& failure) {
        std::cerr << "sampleleague: " << shown << ": the league could not be written: " << failure.what() << '\n';
        return 1;
    }
    std::cout << "Sample league written to " << shown << ": "
              << sampleleague::sampleCityName(sampleleague::sampleHomeTeam) << " at home to "
              << sampleleague::sampleCityName(sampleleague::sampleVisitorTeam) << "\n";
    return 0;
}
