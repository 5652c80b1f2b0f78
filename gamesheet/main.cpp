#include "gamesheet/gamesheet.h"
#include "fileio/inputfile.h"
#include "cli/programguard.h"

#include <cstdio>

#include <iostream>
#include <string_view>

namespace {

constexpr std::string_view usage = R"(Usage: gamesheet [-C FOLDER]
Writes the box score and the event summary of the last played game.

In the game's data folder it reads GAME.SAV, KEY.DB, TEAMS.DB and
GSUMMARY.DB, asks "Enter gameid: " and "Enter round: " (one word each), and
writes gamestats.txt (the box score) and gamesummarystats.txt (the event
summary), replacing those of the game before. It changes no database file.

)";

// After the option lines, which come from the one table of options.
constexpr std::string_view usageEnd = R"(
Exit status: 0 when both reports were written from sound files, 1 when a
file was missing or damaged or a report could not be written (standard error
says which), 2 for a command line it does not understand.
)";

} // namespace

LEAGUE_PROGRAM_MAIN
{
    return cli::runProgram(
        {.program = cli::Program::gamesheet, .usage = usage, .usageEnd = usageEnd, .waitsAtItsEnd = false},
        cli::argumentsOf(argumentCount, argumentValues), [](const cli::Options&) {
            // The answers are read so that a failed read is told from the end of the input.
            fileio::ConsoleInputBuffer console(stdin);
            std::istream answers(&console);
            return gamesheet::runGameSheet(answers);
        });
}
