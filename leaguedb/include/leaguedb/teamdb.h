#pragma once

#include "leaguedb/filebuffer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace leaguedb {

// TEAMS.DB: 26 team records of 744 bytes, back to back, no header. Team t
// starts at 744 * t; bytes after the 26th record are kept but never read.
//
//   record offset  width  field
//   0              3      team abbreviation (3 bytes of text, NUL bytes kept)
//   3              73     (not read)
//   76             100    skater roster: 25 roster slots, slot n at 76 + 4n
//   176            12     goalie roster: 3 roster slots, goalie g at 176 + 4g
//                         (the same table: goalie g is slot number 25 + g)
//   188            48     lines block: 48 unsigned bytes
//   228            8      excluded slots = lines block bytes 40 to 47
//   236            508    (not read)
//
// A roster slot is 4 bytes; its first two hold the little-endian byte offset of
// the player's name record in KEY.DB. The box score takes a slot whose offset
// lies above 41000 as holding no player.
inline constexpr int teamCount = 26;
inline constexpr std::size_t teamRecordSize = 744;
inline constexpr std::size_t teamsFileMinimumSize = teamRecordSize * teamCount;

inline constexpr std::size_t abbreviationOffset = 0;
inline constexpr std::size_t abbreviationLength = 3;

inline constexpr std::size_t rosterSlotSize = 4;
inline constexpr std::size_t skaterRosterOffset = 76;
inline constexpr int skaterSlotCount = 25;
inline constexpr std::size_t goalieRosterOffset = 176;
inline constexpr int goalieSlotCount = 3;
inline constexpr int rosterSlotCount = skaterSlotCount + goalieSlotCount;
// The last KEY.DB offset that still names a player in the box score.
inline constexpr unsigned lastPlayerKeyOffset = 41000;

inline constexpr std::size_t linesBlockOffset = 188;
inline constexpr std::size_t linesBlockSize = 48;
inline constexpr std::size_t excludedSlotsIndex = 40; // within the lines block
inline constexpr std::size_t excludedSlotsOffset = linesBlockOffset + excludedSlotsIndex;
inline constexpr std::size_t excludedSlotCount = 8;

// Record offset of the roster slot with this slot number (0 to 27).
constexpr std::size_t rosterSlotOffset(int slotNumber)
{
    return skaterRosterOffset + rosterSlotSize * static_cast<std::size_t>(slotNumber);
}

// Record offset of goalie g's roster slot (0 to 2).
constexpr std::size_t goalieSlotOffset(int goalie)
{
    return goalieRosterOffset + rosterSlotSize * static_cast<std::size_t>(goalie);
}

constexpr std::size_t teamRecordStart(int team) { return teamRecordSize * static_cast<std::size_t>(team); }

static_assert(teamsFileMinimumSize == 19344);
static_assert(goalieSlotOffset(0) == rosterSlotOffset(skaterSlotCount));
static_assert(teamRecordStart(25) + linesBlockOffset == 18788);
static_assert(teamRecordStart(25) + linesBlockOffset + linesBlockSize - 1 == 18835);
static_assert(excludedSlotsOffset == 228);

// True for a team index that names one of the 26 records.
constexpr bool isTeamIndex(int team) { return team >= 0 && team < teamCount; }

// The team's 3-byte abbreviation, every byte kept.
std::optional<std::string> teamAbbreviation(const FileBuffer& teams, int team);

// The KEY.DB offset held by the roster slot at `slotOffset` of the team's record.
std::optional<std::uint16_t> rosterKeyOffset(const FileBuffer& teams, int team, std::size_t slotOffset);

// Lines block byte `index` (0 to 47) of the team, read and stored in place.
std::optional<std::uint8_t> linesBlockByte(const FileBuffer& teams, int team, std::size_t index);
bool storeLinesBlockByte(FileBuffer& teams, int team, std::size_t index, std::uint8_t value);

} // namespace leaguedb
