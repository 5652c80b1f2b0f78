/*
 * Turns the per-team lines blocks of a loaded teams buffer into text, plain values and change
 * lists, and writes values back into the buffer. Each function walks every team and every index of
 * the lines block through leaguedb's byte accessors, so a byte those accessors cannot read becomes
 * an empty field, a 0, a question mark or a skipped change, depending on the function.
 * linesChanges yields changes in team order, then index order, and writeChanges relies on that
 * order to print one line per team.
 */
#include "lines/linesformat.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <string>

namespace lines {

void writeLinesText(const leaguedb::FileBuffer& teams, std::ostream& out)
{
    // Each row is the abbreviation and then one colon-terminated field per byte, so a byte that
    // cannot be read leaves an empty field between two colons and the column count stays fixed.
    for (int team = 0; team < leaguedb::teamCount; ++team) {
        out << leaguedb::teamAbbreviation(teams, team).value_or("") << ':';
        for (std::size_t index = 0; index < leaguedb::linesBlockSize; ++index) {
            const auto value = leaguedb::linesBlockByte(teams, team, index);
            if (value)
                out << static_cast<unsigned>(*value);
            out << ':';
        }
        out << '\n';
    }
}

TeamAbbreviations abbreviationsOf(const leaguedb::FileBuffer& teams)
{
    TeamAbbreviations abbreviations;
    for (int team = 0; team < leaguedb::teamCount; ++team)
        abbreviations.at(static_cast<std::size_t>(team)) = leaguedb::teamAbbreviation(teams, team).value_or("");
    return abbreviations;
}

LeagueLines leagueLinesOf(const leaguedb::FileBuffer& teams)
{
    LeagueLines league{abbreviationsOf(teams)};
    for (int team = 0; team < leaguedb::teamCount; ++team)
        for (std::size_t index = 0; index < leaguedb::linesBlockSize; ++index)
            league.lines.at(static_cast<std::size_t>(team)).at(index) =
                leaguedb::linesBlockByte(teams, team, index).value_or(0);
    return league;
}

void storeLines(const LinesReading& reading, leaguedb::FileBuffer& teams)
{
    for (int team = 0; team < leaguedb::teamCount; ++team) {
        for (std::size_t index = 0; index < leaguedb::linesBlockSize; ++index) {
            // at() throws if reading holds fewer teams or values than the block needs.
            const std::int32_t number = reading.values.at(static_cast<std::size_t>(team)).at(index);
            // The low 8 bits, as an unsigned byte: -1 gives 255, 300 gives 44.
            const auto value = static_cast<std::uint8_t>(static_cast<std::uint32_t>(number) & 0xFF);
            leaguedb::storeLinesBlockByte(teams, team, index, value);
        }
    }
}

std::vector<ValueChange> linesChanges(const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after)
{
    std::vector<ValueChange> changes;
    for (int team = 0; team < leaguedb::teamCount; ++team)
        for (std::size_t index = 0; index < leaguedb::linesBlockSize; ++index) {
            const auto old = leaguedb::linesBlockByte(before, team, index);
            const auto now = leaguedb::linesBlockByte(after, team, index);
            // A byte missing from either buffer is skipped, not reported as a change; the value
            // number is 1-based.
            if (old && now && *old != *now)
                changes.push_back({team, index + 1, *old, *now});
        }
    return changes;
}

void writeChanges(const std::vector<ValueChange>& changes, const leaguedb::FileBuffer& names, std::ostream& out,
                  std::string_view indent, std::size_t limit)
{
    const std::size_t shownChanges = std::min(changes.size(), limit);
    // at advances only in the inner loop, which takes every consecutive change of one team, so the
    // changes must arrive grouped by team as linesChanges makes them.
    for (std::size_t at = 0; at < shownChanges;) {
        const int team = changes[at].team;
        out << indent << leaguedb::teamAbbreviation(names, team).value_or("") << ": ";
        // With 5 changes and a limit of 3, three are printed here and the line after the loop adds
        // "and 2 more"; a limit of 0 prints only that line.
        for (bool first = true; at < shownChanges && changes[at].team == team; ++at, first = false)
            out << (first ? "" : ", ") << "value " << changes[at].value << ": " << changes[at].before << " -> "
                << changes[at].after;
        out << '\n';
    }
    if (shownChanges < changes.size())
        out << indent << "and " << changes.size() - shownChanges << " more\n";
}

void writeLinesChanges(const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after, std::ostream& out,
                       std::size_t limit)
{
    const std::vector<ValueChange> changes = linesChanges(before, after);
    if (changes.empty())
        out << "No team's lines would change.\n";
    // Abbreviations come from the before buffer; with no changes this prints nothing more.
    writeChanges(changes, before, out, "", limit);
}

void writeLinesTable(const leaguedb::FileBuffer& teams, std::ostream& out)
{
    constexpr std::size_t blockSize = 16;
    constexpr std::size_t excludedFrom = leaguedb::excludedSlotsIndex + 1; // value 41
    constexpr int width = 4;
    const std::string rowStart = "line team"; // as wide as a row's line number and abbreviation
    for (std::size_t first = 1; first <= leaguedb::linesBlockSize; first += blockSize) {
        const std::size_t last = first + blockSize - 1;
        if (first > 1)
            out << '\n';
        const std::string title = "Values " + std::to_string(first) + " to " + std::to_string(last);
        out << title;
        if (last >= excludedFrom) {
            // The mark stands above the bar that the rows carry before value 41.
            const std::size_t bar = rowStart.size() + static_cast<std::size_t>(width) * (excludedFrom - first) + 1;
            out << std::string(bar - title.size(), ' ') << "| " << excludedFrom << " to " << leaguedb::linesBlockSize
                << ": excluded skater slots";
        }
        out << '\n' << rowStart;
        for (std::size_t value = first; value <= last; ++value)
            out << (value == excludedFrom ? " |" : "") << std::setw(width) << value;
        out << '\n';
        for (int team = 0; team < leaguedb::teamCount; ++team) {
            std::string name = leaguedb::teamAbbreviation(teams, team).value_or("");
            // Only printable ASCII is kept, so a stray byte cannot break the columns.
            for (char& c : name)
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                    c = '.'; // a byte the console would not show as one character
            out << std::setw(4) << team + 1 << ' ' << name;
            for (std::size_t value = first; value <= last; ++value) {
                const auto byte = leaguedb::linesBlockByte(teams, team, value - 1);
                out << (value == excludedFrom ? " |" : "") << std::setw(width)
                    << (byte ? std::to_string(*byte) : std::string("?"));
            }
            out << '\n';
        }
    }
}

std::size_t otherBytesDiffering(const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after)
{
    const leaguedb::ByteReader old = before.reader();
    const leaguedb::ByteReader now = after.reader();
    // Offsets run up to the longer buffer's size, so bytes past the shorter buffer's end are
    // compared as well.
    const std::size_t longer = std::max(before.bytes.size(), after.bytes.size());
    std::size_t differing = 0;
    for (std::size_t offset = 0; offset < longer; ++offset) {
        // A byte counts as a lines byte only inside the fixed team records, by its position within
        // its own record; everything past the last record is always compared.
        const bool inLinesBlock =
            offset < leaguedb::teamsFileMinimumSize &&
            offset % leaguedb::teamRecordSize >= leaguedb::linesBlockOffset &&
            offset % leaguedb::teamRecordSize < leaguedb::linesBlockOffset + leaguedb::linesBlockSize;
        if (!inLinesBlock && old.u8(offset) != now.u8(offset))
            ++differing;
    }
    return differing;
}

} // namespace lines
