#pragma once

#include "leaguedb/filebuffer.h"
#include "fileio/reporter.h"

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace gamesheet {

// The labels the summary writes for a code, or nullptr for a code outside its
// table (the entry then has no label and the console gets a message).
const char* goalTypeLabel(std::uint8_t code);
const char* penaltyReasonLabel(std::uint8_t code);
const char* injuryLabel(std::uint8_t code);

// True when the event log and TEAMS.DB hold the two teams the summary needs;
// each problem gets its own line.
bool checkEventSummaryFiles(const leaguedb::FileBuffer& eventLog, const leaguedb::FileBuffer& teams,
                            fileio::Reporter& reporter);

// Writes the event summary of `eventLog` to `report`: the team line, then one
// entry for every goal, penalty and injury. The messages about bad bytes go to
// the reporter's console, in the order the entries are written. Returns the
// number of entries written.
std::size_t writeEventSummary(const leaguedb::FileBuffer& eventLog, const leaguedb::FileBuffer& keys,
                              const leaguedb::FileBuffer& teams, std::ostream& report, fileio::Reporter& reporter);

// Writes gamesummarystats.txt from the game sheet's own loads of
// GSUMMARY.DB, KEY.DB and TEAMS.DB, after the summary's three status lines:
// one run reads each file once, so both reports are of one game even where
// the next game is played while the run waits at its prompts. Returns 0, or
// 1 when a file was damaged or the report could not be written.
int gsummary(const leaguedb::FileBuffer& eventLog, const leaguedb::FileBuffer& keys, const leaguedb::FileBuffer& teams,
             fileio::Reporter& reporter);

} // namespace gamesheet
