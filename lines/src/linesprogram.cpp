#include "lines/linesprogram.h"

#include "leaguedb/problems.h"
#include "leaguedb/teamdb.h"

#include <string>

namespace lines {

std::optional<leaguedb::FileBuffer> loadTeamsForLines(leaguedb::Reporter& reporter)
{
    auto teams = leaguedb::readWholeFile("TEAMS.DB", "Could not open TEAMS.DB for reading",
                                         "TEAMS.DB opened successfully for reading", reporter);
    if (!teams)
        return std::nullopt;
    teams->closeStream();
    if (!leaguedb::checkFileSize(teams->bytes.size(), "TEAMS.DB", leaguedb::teamsFileMinimumSize,
                                 "the " + std::to_string(leaguedb::teamCount) + " team records need", reporter,
                                 "nothing was changed"))
        return std::nullopt;
    return teams;
}

bool putTeamsBack(const leaguedb::FileBuffer& teams, leaguedb::Reporter& reporter)
{
    return leaguedb::writeWholeFile("TEAMS.DB", teams, "Could not open TEAMS.DB for writing",
                                    "TEAMS.DB opened successfully for writing", reporter);
}

void waitForOperator(std::istream& input) { input.get(); }

} // namespace lines
