// sampleleague: writes a complete, invented league into a folder: TEAMS.DB,
// KEY.DB, and the GAME.SAV and GSUMMARY.DB of one played game. Every city,
// name and figure is made up; the same folder is written on every run.

#include "sampleleague/sampleleague.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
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
injuries make a long event log. A folder that holds other files than an
earlier sample league's (its four database files and what the programs write
beside them) is refused, so that no league of yours is written over.

Options:
  --force      write into such a folder all the same (its four database
               files are replaced; nothing else is touched)
  -h, --help   show this text and end
)";

constexpr std::size_t mostExtraEvents = 10'000'000;

// What a sample league, and the programs run on it, leave in its folder.
bool isSampleLeagueFile(const std::string& name)
{
    static const std::array<std::string_view, 9> own{"TEAMS.DB",        "KEY.DB",         "GAME.SAV",
                                                     "GSUMMARY.DB",     "gamestats.txt",  "gamesummarystats.txt",
                                                     "exportlines.txt", "importlines.txt", "backups"};
    return std::find(own.begin(), own.end(), name) != own.end();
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

int main(int argc, char** argv)
{
    bool force = false;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::cout << usage;
            return 0;
        }
        if (argument == "--force")
            force = true;
        else if (argument.size() > 1 && argument.front() == '-')
            return usageError("unknown option '" + argument + "'");
        else
            words.push_back(argument);
    }
    if (words.empty())
        return usageError("the folder to write is missing");
    if (words.size() > 2)
        return usageError("unexpected argument '" + words.at(2) + "'");
    std::size_t extraEvents = 0;
    if (words.size() == 2) {
        const auto count = eventCount(words.at(1));
        if (!count)
            return usageError("EXTRA_EVENTS must be a whole number from 0 to " + std::to_string(mostExtraEvents) +
                              ", not '" + words.at(1) + "'");
        extraEvents = *count;
    }

    const std::filesystem::path folder = words.at(0);
    std::error_code error;
    if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
        std::cerr << "sampleleague: " << folder.string() << ": is not a folder\n";
        return 1;
    }
    if (!force && std::filesystem::is_directory(folder, error))
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (!isSampleLeagueFile(entry.path().filename().string())) {
                std::cerr << "sampleleague: " << folder.string() << ": holds files of its own ("
                          << entry.path().filename().string()
                          << "); nothing was written. Name an empty or new folder, or give --force\n";
                return 1;
            }
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "sampleleague: " << folder.string() << ": cannot be made: " << error.message() << '\n';
        return 1;
    }
    try {
        sampleleague::sampleLeague(extraEvents).writeTo(folder);
    } catch (const std::exception& failure) {
        std::cerr << "sampleleague: " << folder.string() << ": the league could not be written: " << failure.what()
                  << '\n';
        return 1;
    }
    std::cout << "Sample league written to " << folder.string() << ": "
              << sampleleague::sampleCityName(sampleleague::sampleHomeTeam) << " at home to "
              << sampleleague::sampleCityName(sampleleague::sampleVisitorTeam) << "\n";
    return 0;
}
