#pragma once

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
// runs on into the last name's bytes.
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
inline std::string printedName(const PlayerName& name) { return name.first + " " + name.last; }

// The record that starts at one KEY.DB offset.
class NameRecord {
public:
    NameRecord(const FileBuffer& keys, std::size_t keyOffset) : keys_(keys.reader()), keyOffset_(keyOffset) {}

    std::optional<std::uint8_t> numberByte() const { return keys_.u8(keyOffset_ + nameNumberOffset); }
    std::optional<PlayerName> name() const;
    std::optional<PlayerNameView> nameView() const;

private:
    ByteReader keys_;
    std::size_t keyOffset_;
};

// The name of the player in the roster slot at `slotOffset` of team `team`:
// nothing when the slot lies outside TEAMS.DB or the name runs past KEY.DB.
std::optional<PlayerName> lookupPlayerName(const FileBuffer& teams, const FileBuffer& keys, int team,
                                           std::size_t slotOffset);
std::optional<PlayerNameView> lookupPlayerNameView(const FileBuffer& teams, const FileBuffer& keys, int team,
                                                   std::size_t slotOffset);

} // namespace leaguedb
