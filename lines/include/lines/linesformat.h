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

namespace lines {

// 26 lines, one a team in team order, each of 49 fields followed by ":": the
// team's 3-byte abbreviation (for the reader's eye only), then lines block
// bytes 0 to 47 in plain decimal. ":" is the only delimiter: line ends are
// ordinary characters to a reader, so they fall into the abbreviation field of
// the next line.
inline constexpr std::size_t abbreviationFieldsPerLine = 1;
inline constexpr std::size_t fieldsPerLine = abbreviationFieldsPerLine + leaguedb::linesBlockSize;
inline constexpr std::size_t linesFieldCount = leaguedb::teamCount * fieldsPerLine;
static_assert(fieldsPerLine == 49 && linesFieldCount == 1274);

// Writes the lines of all 26 teams; `teams` holds at least the 26 records.
void writeLinesText(const leaguedb::FileBuffer& teams, std::ostream& out);

// The fields read from a lines text, in file order, and what breaks its shape
// of one team a line ("line 5 holds 47 values, not 48"; empty when nothing does).
struct FieldTable {
    std::array<std::int32_t, linesFieldCount> values{};
    std::size_t count = 0;
    std::string fault;
};

// Reads fields up to the 1,274th ":" and the rest of that line (nothing after
// it is read). A field is the text before its ":"; the last one may end at the
// end of the input when it holds more than white space. Each field's number:
// leading white space skipped, an optional sign, the digits that follow (a
// number beyond the signed 32-bit range counts as the nearest end of that
// range), the rest ignored; no digits give 0.
//
// Fields are counted across the whole text; what is checked is that they fall
// one team a line: the first field of every team after the first starts with
// a line end (LF, CR LF or a lone CR; blank lines between teams and white
// space before the line end are allowed),
// no value field holds a line end (white space after the very last value of
// the text aside), and nothing but white space follows the last ":" on its
// line. An abbreviation may hold any byte but ":". Reading stops at the first
// line that is wrong, once its values are counted, and names it in `fault`.
FieldTable readLinesFields(std::istream& in);

// Stores the low 8 bits of every value field into the team's lines block; the
// abbreviation fields are dropped. `fields` must be complete.
void storeLinesFields(const FieldTable& fields, leaguedb::FileBuffer& teams);

// What storing the fields would change, team by team in team order, one line
// a team that has changes: "HOM: byte 12: 5 -> 7, byte 40: 255 -> 1", byte
// positions counting 1 to 48 as the fields of a line do; or one line saying
// that no team's lines would change.
void writeLinesChanges(const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after, std::ostream& out);

// How many bytes of two TEAMS.DB contents differ outside the 26 lines blocks
// (a byte that only one of them holds counts as differing).
std::size_t otherBytesDiffering(const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after);

} // namespace lines
