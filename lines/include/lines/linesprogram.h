#pragma once

// The program steps that lineexport and lineimport share, with their console
// texts: the load of TEAMS.DB, its write-back, and the wait at the end.

#include "leaguedb/filebuffer.h"
#include "leaguedb/reporter.h"

#include <istream>
#include <optional>

namespace lines {

// TEAMS.DB with its status line, refused (one problem line) when it is shorter
// than the 26 team records.
std::optional<leaguedb::FileBuffer> loadTeamsForLines(leaguedb::Reporter& reporter);

// Puts TEAMS.DB back whole, with its status line.
bool putTeamsBack(const leaguedb::FileBuffer& teams, leaguedb::Reporter& reporter);

// Waits for one character (on a console, the Enter key); end of input ends the wait too.
void waitForOperator(std::istream& input);

} // namespace lines
