#pragma once

#include "gamesheet/gamesheetrun.h"

#include <istream>
#include <optional>

namespace gamesheet {

// Loads the four files of the last played game from the current folder, each
// with its status line. All four are tried, so every missing file is shown at
// once; nothing when any of them could not be loaded.
std::optional<GameSheetRun> loadGameFiles(fileio::Reporter& reporter);

// The two reports, written in the current folder.
inline constexpr const char* boxScoreName = "gamestats.txt";
inline constexpr const char* eventSummaryName = "gamesummarystats.txt";

// True when neither report name reaches one of the four loaded files, nor the
// one report the other; else one problem line, and no report may be written.
bool checkReportNames(const GameSheetRun& run);

// Asks for the game id and the round; each answer is one word. False, with
// one problem line, when the input cannot be read (its end is no failure:
// the answers not given stay empty).
bool askGameIdAndRound(GameSheetRun& run, std::istream& input);

// The whole run of the game sheet in the current folder; returns the exit status.
int runGameSheet(std::istream& input);

} // namespace gamesheet
