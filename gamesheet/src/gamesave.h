#pragma once

#include <cstddef>

namespace gamesheet {

// GAME.SAV, the save of the last played game, as far as the box score reads it.
// Every region holds the home team's copy first and the visitor's after it.
//
//   region               home start   visitor start   record size   records
//   team totals block    1794         2006            41            1
//   skater records       2936         3336            16            25
//   goalie records       3736         3754            6             3
//
// The regions of records lie back to back and end just before 3772.
inline constexpr std::size_t homeTotalsOffset = 1794;
inline constexpr std::size_t visitorTotalsOffset = 2006;
inline constexpr std::size_t totalsBlockSize = 41;

inline constexpr std::size_t homeSkatersOffset = 2936;
inline constexpr std::size_t visitorSkatersOffset = 3336;
inline constexpr std::size_t skaterRecordSize = 16;
inline constexpr int skaterRecordsPerTeam = 25;

inline constexpr std::size_t homeGoaliesOffset = 3736;
inline constexpr std::size_t visitorGoaliesOffset = 3754;
inline constexpr std::size_t goalieRecordSize = 6;
inline constexpr int goalieRecordsPerTeam = 3;

inline constexpr std::size_t gameSaveMinimumSize = visitorGoaliesOffset + goalieRecordSize * goalieRecordsPerTeam;

static_assert(homeSkatersOffset + skaterRecordSize * skaterRecordsPerTeam == visitorSkatersOffset);
static_assert(visitorSkatersOffset + skaterRecordSize * skaterRecordsPerTeam == homeGoaliesOffset);
static_assert(homeGoaliesOffset + goalieRecordSize * goalieRecordsPerTeam == visitorGoaliesOffset);
static_assert(gameSaveMinimumSize == 3772);

// Team totals block: single bytes at these offsets from the block's start, and
// two 16-bit durations in seconds (little-endian); byte 40 is its last.
inline constexpr std::size_t totalsByte0 = 0;
inline constexpr std::size_t totalsByte2 = 2;
inline constexpr std::size_t totalsByte4 = 4;
inline constexpr std::size_t totalsByte6 = 6;
inline constexpr std::size_t totalsTime8 = 8;
inline constexpr std::size_t totalsByte12 = 12;
inline constexpr std::size_t totalsTime14 = 14;
inline constexpr std::size_t totalsByte16 = 16;
inline constexpr std::size_t totalsByte18 = 18;
inline constexpr std::size_t totalsByte20 = 20;
inline constexpr std::size_t totalsByte22 = 22;
inline constexpr std::size_t totalsByte24 = 24;
inline constexpr std::size_t totalsByte36 = 36;
inline constexpr std::size_t totalsByte38 = 38;
inline constexpr std::size_t totalsByte40 = 40;
static_assert(totalsByte40 + 1 == totalsBlockSize);
static_assert(homeTotalsOffset + totalsBlockSize <= visitorTotalsOffset);

// Skater record: eight 16-bit words of which only the low bytes are read;
// value v (1 to 8) is the low byte of word v - 1. Value 4 is negative when its
// high byte is 0xFF.
inline constexpr std::size_t skaterValueCount = 8;
constexpr std::size_t skaterValueOffset(std::size_t value) { return 2 * (value - 1); }
inline constexpr std::size_t signedSkaterValue = 4;
inline constexpr std::size_t signedValueHighByteOffset = skaterValueOffset(signedSkaterValue) + 1;
static_assert(skaterValueOffset(skaterValueCount) + 2 == skaterRecordSize);

// Goalie record: playing time in seconds (16-bit) at 0, value 1 at 2, value 2 at 4.
inline constexpr std::size_t goalieTimeOffset = 0;
inline constexpr std::size_t goalieValue1Offset = 2;
inline constexpr std::size_t goalieValue2Offset = 4;
static_assert(goalieValue2Offset + 1 < goalieRecordSize);

} // namespace gamesheet
