/*
 * Writes a game's box score as colon-separated text from four buffers held in a GameSheetRun:
 * GAME.SAV, TEAMS.DB, KEY.DB and the GSUMMARY.DB event log. identifyTeams checks the file sizes,
 * reads the home and visitor team indexes from the event log and stores them in the run with the
 * teams' abbreviations. The writers depend on those fields being set. Each writer appends one
 * section to run.boxScore: identification lines, team totals, PLAYERS, GOALIES and END. Each
 * problem goes to run.reporter, and a read that runs short stops only the section being written.
 */
#include "boxscore.h"

#include "eventlog.h"
#include "gamesave.h"
#include "leaguedb/playername.h"
#include "leaguedb/teamdb.h"

#include <array>
#include <optional>
#include <string>

namespace gamesheet {

using leaguedb::ByteReader;
using leaguedb::FileBuffer;

namespace {

// One team of the game as the box score walks it.
struct TeamSide {
    // Home or visitor team index, checked by identifyTeams to be a team of TEAMS.DB.
    int teamIndex;
    // Refers to the abbreviation stored in the run, so a TeamSide must not outlive that run.
    const std::string& abbreviation;
    std::size_t skatersOffset;
    std::size_t goaliesOffset;
};

// Home comes first, so within each section the home team's lines are written before the visitor's.
std::array<TeamSide, 2> teamSides(const GameSheetRun& run)
{
    return {{{run.homeTeamIndex, run.homeAbbreviation, homeSkatersOffset, homeGoaliesOffset},
             {run.visitorTeamIndex, run.visitorAbbreviation, visitorSkatersOffset, visitorGoaliesOffset}}};
}

// Reports the actual length beside the minimum, for example "the file is 0 bytes long; the box
// score needs at least" followed by the minimum.
bool checkMinimumSize(const FileBuffer& buffer, const char* file, std::size_t minimum, const char* purpose,
                      leaguedb::Reporter& reporter)
{
    if (buffer.bytes.size() >= minimum)
        return true;
    reporter.problem(file, "the file is " + std::to_string(buffer.bytes.size()) + " bytes long; " + purpose +
                               " needs at least " + std::to_string(minimum));
    return false;
}

// An index missing from the log passes through as nullopt with no report; only an index that
// isLeagueIndex... isTeamIndex rejects is reported.
std::optional<int> checkTeamIndex(std::optional<std::uint8_t> index, const char* which,
                                  leaguedb::Reporter& reporter)
{
    if (!index)
        return std::nullopt;
    if (!leaguedb::isTeamIndex(*index)) {
        reporter.problem("GSUMMARY.DB", std::string(which) + " team index " + std::to_string(*index) +
                                            " names no team (TEAMS.DB holds teams 0 to 25)");
        return std::nullopt;
    }
    return *index;
}

// Cannot happen once identifyTeams accepted the run; kept for callers that
// drive the writers on other buffers.
void reportTeamOutside(GameSheetRun& run, int team)
{
    run.reporter->problem("TEAMS.DB", "team " + std::to_string(team) + " lies outside the file");
}

// The offset is the end of the record that could not be read, so it tells how long the file would
// need to be.
void reportShortGameSave(GameSheetRun& run, std::size_t offset)
{
    run.reporter->problem("GAME.SAV", "the file ends before offset " + std::to_string(offset));
}

// The KEY.DB record of a player that gets a line: number byte and name.
struct RosterPlayer {
    unsigned number;
    leaguedb::PlayerName name;
};

// The number byte is read from the name record at keyOffset, and the name is read through the
// team's slot. If either one runs past KEY.DB, a single problem is reported and only this player
// is left out.
std::optional<RosterPlayer> readRosterPlayer(GameSheetRun& run, int team, std::size_t slotOffset, unsigned keyOffset,
                                             const std::string& slotLabel)
{
    const leaguedb::NameRecord record(run.keys, keyOffset);
    const auto number = record.numberByte();
    auto name = leaguedb::lookupPlayerName(run.teams, run.keys, team, slotOffset);
    if (!number || !name) {
        run.reporter->problem("KEY.DB", "team " + std::to_string(team) + " " + slotLabel +
                                            ": the name record at key offset " + std::to_string(keyOffset) +
                                            " runs past the end of the file (" +
                                            std::to_string(run.keys.bytes.size()) +
                                            " bytes); the player's line is left out");
        return std::nullopt;
    }
    return RosterPlayer{*number, std::move(*name)};
}

// Team totals: each line sets a home figure beside the visitor's; the two
// opposing lines set each team's opponent's figure in its place instead.
enum class TotalsWidth { byte, time };
struct TotalsLine {
    std::size_t field;
    TotalsWidth width;
    bool opposing;
};

// The table's order is the order of the output lines, not the order of the offsets. The byte4 and
// time8 fields each appear twice; the second time is marked opposing, so it prints the visitor's
// figure first.
constexpr std::array<TotalsLine, 17> totalsLines{{
    {totalsByte16, TotalsWidth::byte, false},
    {totalsByte0, TotalsWidth::byte, false},
    {totalsByte2, TotalsWidth::byte, false},
    {totalsByte4, TotalsWidth::byte, false},
    {totalsByte6, TotalsWidth::byte, false},
    {totalsTime8, TotalsWidth::time, false},
    {totalsByte4, TotalsWidth::byte, true},
    {totalsTime8, TotalsWidth::time, true},
    {totalsByte12, TotalsWidth::byte, false},
    {totalsTime14, TotalsWidth::time, false},
    {totalsByte18, TotalsWidth::byte, false},
    {totalsByte20, TotalsWidth::byte, false},
    {totalsByte22, TotalsWidth::byte, false},
    {totalsByte24, TotalsWidth::byte, false},
    {totalsByte36, TotalsWidth::byte, false},
    {totalsByte38, TotalsWidth::byte, false},
    {totalsByte40, TotalsWidth::byte, false},
}};

// Time fields are 16-bit little-endian and every other total is one byte; either comes back as
// nullopt past the end of the file.
std::optional<unsigned> readTotal(const ByteReader& gameSave, std::size_t offset, TotalsWidth width)
{
    if (width == TotalsWidth::time)
        return gameSave.u16le(offset);
    return gameSave.u8(offset);
}

// The eight values of a skater record, value 4 signed.
std::optional<std::array<int, skaterValueCount>> readSkaterValues(const ByteReader& record)
{
    // Value numbers run from 1 to skaterValueCount and go into values[value - 1].
    std::array<int, skaterValueCount> values{};
    for (std::size_t value = 1; value <= skaterValueCount; ++value) {
        const auto low = record.u8(skaterValueOffset(value));
        if (!low)
            return std::nullopt;
        values[value - 1] = *low;
    }
    const auto high = record.u8(signedValueHighByteOffset);
    if (!high)
        return std::nullopt;
    // Only a high byte of 0xFF makes the value negative: a low byte of 0xFE (254) becomes -2. With
    // any other high byte, the value stays at its low byte, from 0 to 255.
    if (*high == 0xFF)
        values[signedSkaterValue - 1] -= 256;
    return values;
}

struct GoalieValues {
    unsigned time;
    unsigned value1;
    unsigned value2;
};

// Reads all three fields or none of them, so a record cut anywhere gives nullopt.
std::optional<GoalieValues> readGoalieValues(const ByteReader& record)
{
    const auto time = record.u16le(goalieTimeOffset);
    const auto value1 = record.u8(goalieValue1Offset);
    const auto value2 = record.u8(goalieValue2Offset);
    if (!time || !value1 || !value2)
        return std::nullopt;
    return GoalieValues{*time, *value1, *value2};
}

// Reads excludedSlotCount consecutive bytes of the team's lines block, starting at
// excludedSlotsIndex; if any byte lies outside the file, the result is nullopt.
std::optional<std::array<std::uint8_t, leaguedb::excludedSlotCount>> readExcludedSlots(const FileBuffer& teams,
                                                                                      int team)
{
    std::array<std::uint8_t, leaguedb::excludedSlotCount> slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto slot = leaguedb::linesBlockByte(teams, team, leaguedb::excludedSlotsIndex + i);
        if (!slot)
            return std::nullopt;
        slots[i] = *slot;
    }
    return slots;
}

// Compares an int with bytes, so a slot number above 255 never counts as excluded.
bool isExcluded(const std::array<std::uint8_t, leaguedb::excludedSlotCount>& excluded, int slotNumber)
{
    for (std::uint8_t slot : excluded)
        if (slot == slotNumber)
            return true;
    return false;
}

// Walks the skater slots in order. The first empty slot ends the team's list, excluded slots and
// unreadable names are skipped, and a game save that ends too early stops the team.
void writeSkatersOfTeam(GameSheetRun& run, const TeamSide& side)
{
    std::ostream& out = *run.boxScore;
    const auto excluded = readExcludedSlots(run.teams, side.teamIndex);
    if (!excluded) {
        reportTeamOutside(run, side.teamIndex);
        return;
    }
    for (int slot = 0; slot < leaguedb::skaterSlotCount; ++slot) {
        const std::size_t slotOffset = leaguedb::rosterSlotOffset(slot);
        const auto keyOffset = leaguedb::rosterKeyOffset(run.teams, side.teamIndex, slotOffset);
        if (!keyOffset) {
            reportTeamOutside(run, side.teamIndex);
            return;
        }
        // The empty check comes before the exclusion check, so an empty slot ends the list even
        // when it is excluded.
        if (*keyOffset > emptySlotKeyOffset)
            return; // the first empty slot ends the team's list
        if (isExcluded(*excluded, slot))
            continue;
        const auto player = readRosterPlayer(run, side.teamIndex, slotOffset, *keyOffset,
                                             "slot " + std::to_string(slot));
        if (!player)
            continue;
        // The game-save record is found by slot number, so each excluded slot still has its own
        // record and the slots after it keep their places.
        const std::size_t recordOffset = side.skatersOffset + skaterRecordSize * static_cast<std::size_t>(slot);
        const auto record = run.gameSave.reader().sub(recordOffset, skaterRecordSize);
        const auto values = record ? readSkaterValues(*record) : std::nullopt;
        if (!values) {
            reportShortGameSave(run, recordOffset + skaterRecordSize);
            return;
        }
        // The line is abbreviation:number:name followed by the skater values, each value after a
        // ":".
        out << side.abbreviation << ':' << player->number << ':' << leaguedb::printedName(player->name);
        for (int value : *values)
            out << ':' << value;
        out << '\n';
    }
}

// Reads every goalie slot's record; unlike the skater list, an empty slot here skips only that
// goalie.
void writeGoaliesOfTeam(GameSheetRun& run, const TeamSide& side)
{
    std::ostream& out = *run.boxScore;
    for (int goalie = 0; goalie < leaguedb::goalieSlotCount; ++goalie) {
        const std::size_t recordOffset = side.goaliesOffset + goalieRecordSize * static_cast<std::size_t>(goalie);
        const auto record = run.gameSave.reader().sub(recordOffset, goalieRecordSize);
        const auto values = record ? readGoalieValues(*record) : std::nullopt;
        if (!values) {
            reportShortGameSave(run, recordOffset + goalieRecordSize);
            return;
        }
        // A goalie with no playing time gets no line, and its key offset is never looked up.
        if (values->time == 0)
            continue;
        const std::size_t slotOffset = leaguedb::goalieSlotOffset(goalie);
        const auto keyOffset = leaguedb::rosterKeyOffset(run.teams, side.teamIndex, slotOffset);
        if (!keyOffset) {
            reportTeamOutside(run, side.teamIndex);
            return;
        }
        // A goalie with playing time but an empty slot has no name record:
        // like any empty slot, it gets no line.
        if (*keyOffset > emptySlotKeyOffset)
            continue;
        const auto player = readRosterPlayer(run, side.teamIndex, slotOffset, *keyOffset,
                                             "goalie " + std::to_string(goalie));
        if (!player)
            continue;
        // The name is followed by ": " with a space, and then value1, value2 and the time.
        out << side.abbreviation << ':' << player->number << ':' << leaguedb::printedName(player->name) << ": "
            << values->value1 << ':' << values->value2 << ':' << values->time << '\n';
    }
}

} // namespace

bool identifyTeams(GameSheetRun& run)
{
    leaguedb::Reporter& reporter = *run.reporter;
    // Every size check runs, even after an earlier one fails, so all the short files are reported
    // together; GAME.SAV and TEAMS.DB being short does not stop the team indexes from being
    // checked.
    bool usable = checkMinimumSize(run.gameSave, "GAME.SAV", gameSaveMinimumSize, "the box score", reporter);
    // The call comes before "&& usable", so TEAMS.DB is checked even when GAME.SAV was already too
    // short.
    usable = checkMinimumSize(run.teams, "TEAMS.DB", leaguedb::teamsFileMinimumSize, "the box score", reporter) &&
             usable;
    // Only a short event log returns at once, because its header is needed to read the team
    // indexes.
    if (!checkMinimumSize(run.eventLog, "GSUMMARY.DB", eventLogMinimumSize, "the header with the team indexes", reporter))
        return false;
    const GameEventLog log(run.eventLog);
    const auto home = checkTeamIndex(log.homeTeamIndex(), "home", reporter);
    const auto visitor = checkTeamIndex(log.visitorTeamIndex(), "visitor", reporter);
    if (!usable || !home || !visitor)
        return false;
    // The indexes are stored before the abbreviations are looked up, so if that lookup fails the
    // run keeps the indexes but not the abbreviations; this function reports nothing for that
    // failure.
    run.homeTeamIndex = *home;
    run.visitorTeamIndex = *visitor;
    const auto homeAbbreviation = leaguedb::teamAbbreviation(run.teams, *home);
    const auto visitorAbbreviation = leaguedb::teamAbbreviation(run.teams, *visitor);
    if (!homeAbbreviation || !visitorAbbreviation)
        return false;
    run.homeAbbreviation = *homeAbbreviation;
    run.visitorAbbreviation = *visitorAbbreviation;
    return true;
}

// Writes two lines: the game id, TULK1 and the round, then the home and visitor abbreviations.
void writeIdentificationLines(GameSheetRun& run)
{
    *run.boxScore << run.gameId << ":TULK1:" << run.round << '\n'
                  << run.homeAbbreviation << ':' << run.visitorAbbreviation << '\n';
}

void writeTeamTotals(GameSheetRun& run)
{
    // Each total line reads the home figure at homeTotalsOffset + field and the visitor figure at
    // visitorTotalsOffset + field, with the width the table gives.
    const ByteReader gameSave = run.gameSave.reader();
    for (const TotalsLine& line : totalsLines) {
        const auto home = readTotal(gameSave, homeTotalsOffset + line.field, line.width);
        const auto visitor = readTotal(gameSave, visitorTotalsOffset + line.field, line.width);
        // A short read stops the remaining totals, and the lines already written stay in the box
        // score.
        if (!home || !visitor) {
            reportShortGameSave(run, visitorTotalsOffset + line.field + 2);
            return;
        }
        *run.boxScore << (line.opposing ? *visitor : *home) << ':' << (line.opposing ? *home : *visitor) << '\n';
    }
}

// The PLAYERS heading is written even when neither team writes a skater line.
void writeSkaterLines(GameSheetRun& run)
{
    *run.boxScore << "PLAYERS\n";
    for (const TeamSide& side : teamSides(run))
        writeSkatersOfTeam(run, side);
}

// The GOALIES heading is written even when no goalie played.
void writeGoalieLines(GameSheetRun& run)
{
    *run.boxScore << "GOALIES\n";
    for (const TeamSide& side : teamSides(run))
        writeGoaliesOfTeam(run, side);
}

void writeClosingLine(GameSheetRun& run) { *run.boxScore << "END\n"; }

} // namespace gamesheet
