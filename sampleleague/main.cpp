// sampleleague: writes a complete, invented league into a folder: TEAMS.DB,
// KEY.DB, and the GAME.SAV and GSUMMARY.DB of one played game. Every city,
// name and figure is made up; the same folder is written on every run.
//
//   sampleleague FOLDER [EXTRA_EVENTS]
//
// EXTRA_EVENTS more goals, penalties and injuries make a long event log.

#include "sampleleague/sampleleague.h"

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: sampleleague FOLDER [EXTRA_EVENTS]\n";
        return 2;
    }
    std::size_t extraEvents = 0;
    if (argc == 3) {
        try {
            extraEvents = std::stoul(argv[2]);
        } catch (const std::exception&) {
            std::cerr << "sampleleague: EXTRA_EVENTS must be a whole number\n";
            return 2;
        }
    }
    const sampleleague::League league = sampleleague::sampleLeague(extraEvents);
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    league.writeTo(folder);
    std::cout << "Sample league written to " << folder.string() << ": "
              << sampleleague::sampleCityName(sampleleague::sampleHomeTeam) << " at home to "
              << sampleleague::sampleCityName(sampleleague::sampleVisitorTeam) << "\n";
    return 0;
}
