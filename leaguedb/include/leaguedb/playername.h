#pragma once

#include "leaguedb/bytereader.h"
#include "leaguedb/filebuffer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace leaguedb {

// A name record of KEY.DB, at the offset a roster slot gives:
//
//   offset  field
//   0       (not read)
//   1       number byte (the player's number, printed by the box score)
//   2       (not read)
//   3       first name, up to the first NUL byte
//   19      last name, up to the first NUL byte
//
// The first name is not cut at 16 bytes: without a NUL byte before offset 19 it
// runs on into the last name's bytes. A record has no fixed size: it ends with
// the last name's NUL byte.
inline constexpr std::size_t nameNumberOffset = 1;
inline constexpr std::size_t firstNameOffset = 3;
inline constexpr std::size_t lastNameOffset = 19;

struct PlayerName {
    std::string first;
    std::string last;
};

// The same name as views into the loaded KEY.DB, for writing without copies.
struct PlayerNameView {
    std::string_view first;
    std::string_view last;
};

// The printed form: first name, one blank, last name.
inline std::string printedName(const PlayerNameView& name)
{
    std::string printed;
    printed.reserve(name.first.size() + 1 + name.last.size());
    return printed.append(name.first).append(" ").append(name.last);
}

// A name record as read: the number byte and the name.
struct NameRecord {
    std::uint8_t number = 0;
    PlayerNameView name;
};

// The reader of the name record at `keyOffset` of KEY.DB, for readNameRecord
// and for the message when the record runs past the end of the file.
inline RecordReader nameRecordReader(const FileBuffer& keys, std::size_t keyOffset)
{
    return RecordReader(keys.reader(), keyOffset);
}

// Reads the number byte and both names; nothing when a part of the record lies
// beyond the end of KEY.DB (the reader then holds where).
std::optional<NameRecord> readNameRecord(RecordReader& record);

// The name of the player in the roster slot at `slotOffset` of team `team`:
// nothing when the slot lies outside TEAMS.DB or the name runs past KEY.DB.
std::optional<PlayerName> lookupPlayerName(const FileBuffer& teams, const FileBuffer& keys, int team,
                                           std::size_t slotOffset);

} // namespace leaguedb
