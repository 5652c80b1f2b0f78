#include "lines/linesprogram.h"

#include "leaguedb/problems.h"
#include "leaguedb/teamdb.h"

#include <chrono>
#include <string>

namespace lines {

namespace {
// Long enough for the other lines program to finish a write-back.
constexpr std::chrono::seconds lockPatience{5};
} // namespace

std::optional<HeldTeams> loadTeamsForLines(leaguedb::Reporter& reporter, Locking locking)
{
    HeldTeams held;
    // A missing TEAMS.DB is told by the load's own status line.
    if (locking == Locking::take &&
        held.lock.acquire("TEAMS.DB", lockPatience) == leaguedb::FileLock::Outcome::heldElsewhere) {
        reporter.problem("TEAMS.DB", "another program is updating TEAMS.DB; nothing was changed");
        return std::nullopt;
    }
    auto teams = leaguedb::readWholeFile("TEAMS.DB", "Could not open TEAMS.DB for reading",
                                         "TEAMS.DB opened successfully for reading", reporter);
    if (!teams)
        return std::nullopt;
    const auto loaded = leaguedb::identityOf(teams->stream.get());
    teams->closeStream();
    if (!leaguedb::checkFileSize(teams->bytes.size(), "TEAMS.DB", leaguedb::teamsFileMinimumSize,
                                 "the " + std::to_string(leaguedb::teamCount) + " team records need", reporter,
                                 "nothing was changed"))
        return std::nullopt;
    if (!loaded) {
        reporter.problem("TEAMS.DB", "which file was loaded cannot be told, so a change by another program could not be seen; nothing was changed");
        return std::nullopt;
    }
    held.teams = std::move(*teams);
    held.loaded = *loaded;
    return held;
}

bool putTeamsBack(HeldTeams& held, leaguedb::Reporter& reporter, const leaguedb::FileBuffer* loaded)
{
    leaguedb::removeLeftoverTemporaryFiles("TEAMS.DB");
    leaguedb::removeLeftoverTemporaryFiles("TEAMS.DB.bak");
    const leaguedb::WriteBackGuards guards{&held.loaded, &held.lock, loaded, "TEAMS.DB.bak"};
    const bool written = leaguedb::writeWholeFile("TEAMS.DB", held.teams, "Could not open TEAMS.DB for writing",
                                                  "TEAMS.DB opened successfully for writing", reporter, guards);
    held.lock.release();
    return written;
}

void waitForOperator(std::istream& input) { input.get(); }

} // namespace lines
