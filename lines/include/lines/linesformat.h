#pragma once

// The lines text format that lineexport writes and lineimport reads.

#include "leaguedb/filebuffer.h"
#include "leaguedb/teamdb.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace lines {

// 26 lines, one a team in team order, each of 49 fields followed by ":": the
// team's 3-byte abbreviation (for the reader's eye only), then lines block
// bytes 0 to 47 in plain decimal.

// Writes the lines of all 26 teams; `teams` holds at least the 26 records.
void writeLinesText(const leaguedb::FileBuffer& teams, std::ostream& out);

// The abbreviations of the 26 teams as TEAMS.DB holds them: what a line of
// the text should be marked with.
using TeamAbbreviations = std::array<std::string, leaguedb::teamCount>;
TeamAbbreviations abbreviationsOf(const leaguedb::FileBuffer& teams);

// The 26 teams' lines blocks as TEAMS.DB holds them.
using TeamLines = std::array<std::array<std::uint8_t, leaguedb::linesBlockSize>, leaguedb::teamCount>;

// What the league holds before an import: the marks a line should carry and
// the lines the file was most likely edited from (its export). The reading
// takes the current lines only as evidence of where cells stood: they
// confirm or clear a moved cell's footprint, never refuse on their own.
struct LeagueLines {
    TeamAbbreviations abbreviations;
    TeamLines lines{};
};
LeagueLines leagueLinesOf(const leaguedb::FileBuffer& teams);

// The number of one value, as the import reads it: leading white space
// skipped, an optional sign, the digits that follow (a number beyond the
// signed 32-bit range counts as the nearest end of that range), the rest
// ignored; no digits give 0.
std::int32_t fieldValue(std::string_view field);

// What the import reads from importlines.txt: the 48 values of each of the
// 26 teams, why the file is refused (empty when it is not), and what in it
// looks like a slip, each in one line that names the line, the team and the
// value.
//
// The file is read as a sheet of cells, whoever wrote it (lineexport, an
// editor, a spreadsheet): rows end at a line end, cells at the file's one
// separator (":", ",", ";" or a tab), cells in quotes as RFC 4180 writes
// them. Each team's line is its mark (its abbreviation, for the reader's
// eye), its 48 values, then empty cells and notes; a line may be wrapped
// after one of its separators, two may be joined on one row. It is refused
// wherever a value would land on another team or value number than its
// cell had in the sheet, or become what the sheet does not hold: a value
// lost or added, a column inserted, cells shifted, a moved line (one that
// carries another team's abbreviation while that team's own line does not),
// another league's lines, UTF-16 text, a file that ends too soon.
struct LinesReading {
    std::array<std::array<std::int32_t, leaguedb::linesBlockSize>, leaguedb::teamCount> values{};
    std::string fault;
    std::vector<std::string> warnings;
};
LinesReading readLinesText(std::string_view text, const LeagueLines& league);

// Stores the low 8 bits of every value into the team's lines block. The
// reading must be whole (no fault).
void storeLines(const LinesReading& reading, leaguedb::FileBuffer& teams);

// One value of a team's lines that differs between two TEAMS.DB contents;
// values are numbered 1 to 48, as a line of the text shows them.
struct ValueChange {
    int team = 0;
    std::size_t value = 0;
    unsigned before = 0;
    unsigned after = 0;
};
std::vector<ValueChange> linesChanges(const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after);

// The changes team by team in team order, one line a team that has any:
// "HOM: value 12: 5 -> 7, value 40: 255 -> 1" (the abbreviation as `names`
// holds it), after `indent`; at most `limit` changes, then a line "and N
// more". Nothing for no change.
void writeChanges(const std::vector<ValueChange>& changes, const leaguedb::FileBuffer& names, std::ostream& out,
                  std::string_view indent = "", std::size_t limit = std::string::npos);

// The preview's report of what storing the fields would change: the changes
// (at most `limit`, then "and N more"), or one line saying that no team's
// lines would change.
void writeLinesChanges(const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after, std::ostream& out,
                       std::size_t limit = std::string::npos);

// The 26 teams' lines as a table to read them by in an 80-column console: in
// blocks of 16 values, a header row of value numbers, then one row a team
// (its line number in the text, its abbreviation, its values); the header of
// values 41 to 48 marks them as the box score's excluded skater slots.
void writeLinesTable(const leaguedb::FileBuffer& teams, std::ostream& out);

// How many bytes of two TEAMS.DB contents differ outside the 26 lines blocks
// (a byte that only one of them holds counts as differing).
std::size_t otherBytesDiffering(const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after);

} // namespace lines
