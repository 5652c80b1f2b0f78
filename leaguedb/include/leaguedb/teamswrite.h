#pragma once

// An in-place write of TEAMS.DB that stopped part way (fileio/inplacewrite.h),
// as the next run of any program finds its record beside TEAMS.DB.

#include "fileio/reporter.h"

#include <string>

namespace leaguedb {

inline constexpr const char* teamsFileName = "TEAMS.DB";

// What the run finds: nothing to do (no record, or the write finished: the
// record goes without a word; not begun, or TEAMS.DB written since by another
// program: the record goes with one line); TEAMS.DB torn, `backup` holding it
// as it was before the write; or a record that could not be read (one
// problem line), after which no run should write or report on TEAMS.DB.
struct StoppedWrite {
    enum class Found { nothing, torn, unknown } found = Found::nothing;
    std::string backup; // as the record names it
};
// A run that writes nothing (a preview) only looks: it removes no record and
// says nothing of a write that finished, never began or was written over. A
// run that does not hold the lock of TEAMS.DB takes it for the while, so
// that the record of a write going on in another lines program is left to it.
enum class Settle { act, look };
StoppedWrite settleStoppedWriteOfTeams(fileio::Reporter& reporter, Settle settle, bool lockHeld);

// The problem line of a run that will not read a torn TEAMS.DB.
void reportTornTeams(const StoppedWrite& torn, fileio::Reporter& reporter);

} // namespace leaguedb
