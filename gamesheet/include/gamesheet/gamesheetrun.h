#pragma once

#include "leaguedb/filebuffer.h"
#include "fileio/reporter.h"

#include <ostream>
#include <string>

namespace gamesheet {

// What the game sheet driver holds for one run and hands to the box score's
// section writers, which read its buffers and append to its box score.
struct GameSheetRun {
    leaguedb::FileBuffer gameSave;
    leaguedb::FileBuffer keys;
    leaguedb::FileBuffer teams;
    leaguedb::FileBuffer eventLog;
    int homeTeamIndex = 0;
    int visitorTeamIndex = 0;
    std::string homeAbbreviation;
    std::string visitorAbbreviation;
    std::string gameId;
    std::string round;
    std::ostream* boxScore = nullptr;
    fileio::Reporter* reporter = nullptr;
};

} // namespace gamesheet
