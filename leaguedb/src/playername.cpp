/*
 * Reads a KEY.DB name record through a RecordReader and, for a roster slot, first takes the slot's
 * KEY.DB offset from TEAMS.DB and then reads the record there, turning the views into owned
 * strings.
 */
#include "leaguedb/playername.h"

#include "leaguedb/teamdb.h"

namespace leaguedb {

std::optional<NameRecord> readNameRecord(RecordReader& record)
{
    const auto number = record.u8(nameNumberOffset);
    const auto first = record.nulEndedView(firstNameOffset);
    const auto last = record.nulEndedView(lastNameOffset);
    // One check after all three reads: a read past the end leaves the reader failed, so the values
    // are used below only when no part of the record was cut short.
    if (record.failed())
        return std::nullopt;
    return NameRecord{*number, PlayerNameView{*first, *last}};
}

std::optional<PlayerName> lookupPlayerName(const FileBuffer& teams, const FileBuffer& keys, int team,
                                           std::size_t slotOffset)
{
    const auto keyOffset = rosterKeyOffset(teams, team, slotOffset);
    if (!keyOffset)
        return std::nullopt;
    RecordReader record = nameRecordReader(keys, *keyOffset);
    const auto read = readNameRecord(record);
    if (!read)
        return std::nullopt;
    // Copies the views, so the returned name no longer depends on the KEY.DB buffer.
    return PlayerName{std::string(read->name.first), std::string(read->name.last)};
}

} // namespace leaguedb
