#pragma once

// The program steps that lineexport and lineimport share, with their console
// texts: the load of TEAMS.DB, its write-back, and the wait at the end.

#include "leaguedb/filebuffer.h"
#include "leaguedb/filelock.h"
#include "leaguedb/reporter.h"

#include <istream>
#include <optional>

namespace lines {

// TEAMS.DB as a lines program holds it from its load to the end of its
// write-back: the bytes, the lock that keeps the other lines program out, and
// which file was loaded, so that a change by any other program is never undone.
struct HeldTeams {
    leaguedb::FileBuffer teams;
    leaguedb::FileLock lock;
    leaguedb::FileIdentity loaded;
};

// Takes the lock on TEAMS.DB, waiting a few seconds for another lines program
// to finish, then loads it with its status line. Refused (one problem line)
// when the lock is not to be had or the file is shorter than the 26 team
// records. A preview, which writes nothing, takes no lock.
enum class Locking { take, none };
std::optional<HeldTeams> loadTeamsForLines(leaguedb::Reporter& reporter, Locking locking = Locking::take);

// Puts TEAMS.DB back whole, with its status line, unless another program
// changed it since the load; removes what killed write-backs left behind, and
// lets the lock go. With `loaded`, the file it replaces is kept as
// TEAMS.DB.bak first.
bool putTeamsBack(HeldTeams& held, leaguedb::Reporter& reporter, const leaguedb::FileBuffer* loaded = nullptr);

// Waits for one character (on a console, the Enter key); end of input ends the wait too.
void waitForOperator(std::istream& input);

} // namespace lines
