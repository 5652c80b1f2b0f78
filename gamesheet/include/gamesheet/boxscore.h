#pragma once

#include "gamesheet/gamesheetrun.h"

namespace gamesheet {

// Refuses a run whose files are too short for the fixed layout the box score
// reads, or whose event log names a team that TEAMS.DB does not hold; each
// problem gets its own line. On success the run's team indexes and
// abbreviations are set.
bool identifyTeams(GameSheetRun& run);

// The box score, section by section, in the order the driver writes them.
void writeIdentificationLines(GameSheetRun& run);
void writeTeamTotals(GameSheetRun& run);
void writeSkaterLines(GameSheetRun& run);
void writeGoalieLines(GameSheetRun& run);
void writeClosingLine(GameSheetRun& run);

} // namespace gamesheet
