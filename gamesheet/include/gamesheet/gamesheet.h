#pragma once

#include "gamesheet/gamesheetrun.h"

#include <istream>
#include <optional>

namespace gamesheet {

// Loads the four files of the last played game from the current folder, each
// with its status line. All four are tried, so every missing file is shown at
// once; nothing when any of them could not be loaded.
std::optional<GameSheetRun> loadGameFiles(leaguedb::Reporter& reporter);

// Asks for the game id and the round; each answer is one word.
void askGameIdAndRound(GameSheetRun& run, std::istream& input);

// The whole run of the game sheet in the current folder; returns the exit status.
int runGameSheet(std::istream& input);

} // namespace gamesheet
