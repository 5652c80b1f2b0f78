/*
 * Finds fields of one team's record in TEAMS.DB from a team index and a record offset, then reads
 * them through the buffer's ByteReader or stores a lines block byte through storeByte, which
 * refuses an offset past the loaded bytes.
 */
#include "leaguedb/teamdb.h"

namespace leaguedb {

namespace {

// Offset in TEAMS.DB of a place in a team's record; nothing for a team index
// outside the 26 records.
std::optional<std::size_t> teamPlace(int team, std::size_t recordOffset)
{
    // An offset of 744 or more would land in the next team's record, so it is refused here even
    // when the file holds those bytes. Example: team 25, offset 188 gives 18600 + 188 = 18788.
    if (!isTeamIndex(team) || recordOffset >= teamRecordSize)
        return std::nullopt;
    return teamRecordStart(team) + recordOffset;
}

} // namespace

std::optional<std::string> teamAbbreviation(const FileBuffer& teams, int team)
{
    const auto place = teamPlace(team, abbreviationOffset);
    if (!place)
        return std::nullopt;
    return teams.reader().fixedText(*place, abbreviationLength);
}

std::optional<std::uint16_t> rosterKeyOffset(const FileBuffer& teams, int team, std::size_t slotOffset)
{
    const auto place = teamPlace(team, slotOffset);
    if (!place)
        return std::nullopt;
    return teams.reader().u16le(*place);
}

std::optional<std::uint8_t> linesBlockByte(const FileBuffer& teams, int team, std::size_t index)
{
    const auto place = teamPlace(team, linesBlockOffset + index);
    // The index check is needed on its own: teamPlace would let an index up to 555 through (188 +
    // 555 = 743), into the record's bytes after the lines block.
    if (!place || index >= linesBlockSize)
        return std::nullopt;
    return teams.reader().u8(*place);
}

bool storeLinesBlockByte(FileBuffer& teams, int team, std::size_t index, std::uint8_t value)
{
    const auto place = teamPlace(team, linesBlockOffset + index);
    if (!place || index >= linesBlockSize)
        return false;
    return teams.storeByte(*place, value);
}

} // namespace leaguedb
