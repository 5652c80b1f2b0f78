/*
 * Writes the box score's sections into run.boxScore from the run's loaded GAME.SAV, TEAMS.DB and
 * KEY.DB. identifyTeams has to succeed first, because it sets the team indexes and abbreviations
 * that every writer reads through teamSides. identifyTeams only succeeds after checking the file
 * sizes and reading the two team indexes from the event log. Each writer then walks home before
 * visitor. Totals become paired lines, skaters are filtered by the team's excluded slots, and
 * goalies are filtered by playing time. Each player line starts with the abbreviation, then the
 * number and name from KEY.DB. A short record is reported and ends that team's part of the
 * section, and lines already written stay.
 */
#include "gamesheet/boxscore.h"

#include "eventlog.h"
#include "gamesave.h"
#include "leaguedb/playername.h"
#include "leaguedb/problems.h"
#include "leaguedb/teamdb.h"

#include <array>
#include <optional>
#include <string>

namespace gamesheet {

using leaguedb::FileBuffer;
using leaguedb::RecordReader;

namespace {

// One team of the game as the box score walks it.
struct TeamSide {
    int teamIndex;
    // This member refers into the GameSheetRun, so a TeamSide must not outlive the run it was
    // built from.
    const std::string& abbreviation;
    const char* name;
    std::size_t totalsOffset;
    std::size_t skatersOffset;
    std::size_t goaliesOffset;
};

// Index 0 is home and index 1 is visitor; writeTeamTotals relies on that order.
std::array<TeamSide, 2> teamSides(const GameSheetRun& run)
{
    return {{{run.homeTeamIndex, run.homeAbbreviation, "home", homeTotalsOffset, homeSkatersOffset, homeGoaliesOffset},
             {run.visitorTeamIndex, run.visitorAbbreviation, "visitor", visitorTotalsOffset, visitorSkatersOffset,
              visitorGoaliesOffset}}};
}

// Cannot happen once identifyTeams accepted the run; kept for callers that
// drive the writers on other buffers.
void reportTeamOutside(GameSheetRun& run, int team)
{
    run.reporter->problem("TEAMS.DB", "team " + std::to_string(team) + " lies outside the file");
}

void reportShortGameSave(GameSheetRun& run, const TeamSide& side, const char* record, const RecordReader& reader)
{
    leaguedb::reportCutShort(*run.reporter, "GAME.SAV",
                             std::string("the ") + side.name + " " + record + " at offset " +
                                 std::to_string(reader.start()),
                             reader, "the box score stops there");
}

// The KEY.DB record of a player that gets a line: number byte and name,
// views into the loaded KEY.DB.
std::optional<leaguedb::NameRecord> readRosterPlayer(GameSheetRun& run, int team, unsigned keyOffset,
                                                     const std::string& slotLabel)
{
    // On a short name record the problem is reported here and an empty result is returned, so the
    // callers only skip that player.
    RecordReader record = leaguedb::nameRecordReader(run.keys, keyOffset);
    const auto player = leaguedb::readNameRecord(record);
    if (!player)
        leaguedb::reportCutShort(*run.reporter, "KEY.DB",
                                 "team " + std::to_string(team) + " " + slotLabel + ": the name record at key offset " +
                                     std::to_string(keyOffset),
                                 record, "the player's line is left out");
    return player;
}

// Team totals: each line sets a home figure beside the visitor's; the two
// opposing lines set each team's opponent's figure in its place instead.
enum class TotalsWidth { byte, time };
struct TotalsLine {
    std::size_t field;
    TotalsWidth width;
    bool opposing;
};

// Entries are in the order the lines are written. totalsByte4 and totalsTime8 appear twice: once
// plain, and once opposing, where the visitor's figure is printed first.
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

// The 17 figures of one team's totals block, in the order of the lines.
std::optional<std::array<unsigned, totalsLines.size()>> readTotals(RecordReader& block)
{
    std::array<unsigned, totalsLines.size()> figures{};
    for (std::size_t line = 0; line < totalsLines.size(); ++line) {
        const std::size_t field = totalsLines[line].field;
        // The value_or(0) only fills the slot; when failed() reports a missing read, the whole
        // array is dropped and no zero is printed.
        figures[line] =
            totalsLines[line].width == TotalsWidth::time ? block.u16le(field).value_or(0) : block.u8(field).value_or(0);
    }
    if (block.failed())
        return std::nullopt;
    return figures;
}

// The eight values of a skater record, value 4 signed.
std::optional<std::array<int, skaterValueCount>> readSkaterValues(RecordReader& record)
{
    std::array<int, skaterValueCount> values{};
    for (std::size_t value = 1; value <= skaterValueCount; ++value)
        values[value - 1] = record.u8(skaterValueOffset(value)).value_or(0);
    const auto high = record.u8(signedValueHighByteOffset);
    if (record.failed())
        return std::nullopt;
    // *high is used only after failed() is false, so the byte was read. A stored value of 250 with
    // a high byte of 0xFF becomes -6; with any other high byte it stays 250.
    if (*high == 0xFF)
        values[signedSkaterValue - 1] -= 256;
    return values;
}

struct GoalieValues {
    unsigned time;
    unsigned value1;
    unsigned value2;
};

std::optional<GoalieValues> readGoalieValues(RecordReader& record)
{
    const auto time = record.u16le(goalieTimeOffset);
    const auto value1 = record.u8(goalieValue1Offset);
    const auto value2 = record.u8(goalieValue2Offset);
    if (record.failed())
        return std::nullopt;
    return GoalieValues{*time, *value1, *value2};
}

using ExcludedSlots = std::array<std::uint8_t, leaguedb::excludedSlotCount>;

// Fails when the team's lines block lies outside TEAMS.DB; writeSkatersOfTeam reports this as the
// team lying outside the file.
std::optional<ExcludedSlots> readExcludedSlots(const FileBuffer& teams, int team)
{
    ExcludedSlots slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto slot = leaguedb::linesBlockByte(teams, team, leaguedb::excludedSlotsIndex + i);
        if (!slot)
            return std::nullopt;
        slots[i] = *slot;
    }
    return slots;
}

// Slot numbers are the 0-based roster slots of writeSkatersOfTeam's loop.
bool isExcluded(const ExcludedSlots& excluded, int slotNumber)
{
    for (std::uint8_t slot : excluded)
        if (slot == slotNumber)
            return true;
    return false;
}

void writePlayerStart(std::ostream& out, const TeamSide& side, const leaguedb::NameRecord& player)
{
    out << side.abbreviation << ':' << static_cast<unsigned>(player.number) << ':'
        << leaguedb::printedName(player.name);
}

void writeSkatersOfTeam(GameSheetRun& run, const TeamSide& side)
{
    const auto excluded = readExcludedSlots(run.teams, side.teamIndex);
    if (!excluded)
        return reportTeamOutside(run, side.teamIndex);
    for (int slot = 0; slot < leaguedb::skaterSlotCount; ++slot) {
        const auto keyOffset = leaguedb::rosterKeyOffset(run.teams, side.teamIndex, leaguedb::rosterSlotOffset(slot));
        if (!keyOffset)
            return reportTeamOutside(run, side.teamIndex);
        // The list ends at the first empty slot, so no later slot is read even when it is filled.
        if (*keyOffset > leaguedb::lastPlayerKeyOffset)
            return; // the first empty slot ends the team's list
        // An excluded slot is skipped, but the list goes on with the next slot.
        if (isExcluded(*excluded, slot))
            continue;
        const auto player = readRosterPlayer(run, side.teamIndex, *keyOffset, "slot " + std::to_string(slot));
        if (!player)
            continue;
        // Records are indexed by roster slot, so slot 3 is read at skatersOffset + 3 *
        // skaterRecordSize. Excluded slots leave their records unread.
        RecordReader record(run.gameSave.reader(),
                            side.skatersOffset + skaterRecordSize * static_cast<std::size_t>(slot), skaterRecordSize);
        const auto values = readSkaterValues(record);
        // A short skater record stops this team's list only; the caller still writes the other
        // team.
        if (!values)
            return reportShortGameSave(run, side, "skater record", record);
        writePlayerStart(*run.boxScore, side, *player);
        for (int value : *values)
            *run.boxScore << ':' << value;
        *run.boxScore << '\n';
    }
}

void writeGoaliesOfTeam(GameSheetRun& run, const TeamSide& side)
{
    for (int goalie = 0; goalie < leaguedb::goalieSlotCount; ++goalie) {
        RecordReader record(run.gameSave.reader(),
                            side.goaliesOffset + goalieRecordSize * static_cast<std::size_t>(goalie), goalieRecordSize);
        const auto values = readGoalieValues(record);
        if (!values)
            return reportShortGameSave(run, side, "goalie record", record);
        // Playing time is checked before the roster lookup, so a goalie without time never touches
        // TEAMS.DB or KEY.DB.
        if (values->time == 0)
            continue;
        const auto keyOffset = leaguedb::rosterKeyOffset(run.teams, side.teamIndex, leaguedb::goalieSlotOffset(goalie));
        if (!keyOffset)
            return reportTeamOutside(run, side.teamIndex);
        // A goalie with playing time but an empty slot has no name record:
        // like any empty slot, it gets no line.
        if (*keyOffset > leaguedb::lastPlayerKeyOffset)
            continue;
        const auto player = readRosterPlayer(run, side.teamIndex, *keyOffset, "goalie " + std::to_string(goalie));
        if (!player)
            continue;
        writePlayerStart(*run.boxScore, side, *player);
        *run.boxScore << ": " << values->value1 << ':' << values->value2 << ':' << values->time << '\n';
    }
}

} // namespace

bool identifyTeams(GameSheetRun& run)
{
    fileio::Reporter& reporter = *run.reporter;
    // Each check runs even when the other fails, because usable sits on the right of the &&, so
    // both size problems are shown in one run.
    bool usable = leaguedb::checkFileSize(run.gameSave.bytes.size(), "GAME.SAV", gameSaveMinimumSize,
                                          "the box score needs at least", reporter);
    usable = leaguedb::checkFileSize(run.teams.bytes.size(), "TEAMS.DB", leaguedb::teamsFileMinimumSize,
                                     "the box score needs at least", reporter) &&
             usable;
    // The event log is read even when a size check failed, so its problems are shown as well.
    const auto teams = GameEventLog(run.eventLog).teams(reporter);
    if (!usable || !teams)
        return false;
    const auto homeAbbreviation = leaguedb::teamAbbreviation(run.teams, teams->home);
    const auto visitorAbbreviation = leaguedb::teamAbbreviation(run.teams, teams->visitor);
    // On any failure, none of the run's team fields is changed.
    if (!homeAbbreviation || !visitorAbbreviation)
        return false;
    run.homeTeamIndex = teams->home;
    run.visitorTeamIndex = teams->visitor;
    run.homeAbbreviation = *homeAbbreviation;
    run.visitorAbbreviation = *visitorAbbreviation;
    return true;
}

void writeIdentificationLines(GameSheetRun& run)
{
    *run.boxScore << run.gameId << ":TULK1:" << run.round << '\n'
                  << run.homeAbbreviation << ':' << run.visitorAbbreviation << '\n';
}

void writeTeamTotals(GameSheetRun& run)
{
    const auto sides = teamSides(run);
    // Both blocks are read before either is reported, and only the first short block is reported.
    RecordReader homeBlock(run.gameSave.reader(), sides[0].totalsOffset, totalsBlockSize);
    RecordReader visitorBlock(run.gameSave.reader(), sides[1].totalsOffset, totalsBlockSize);
    const auto home = readTotals(homeBlock);
    const auto visitor = readTotals(visitorBlock);
    if (!home)
        return reportShortGameSave(run, sides[0], "team totals", homeBlock);
    if (!visitor)
        return reportShortGameSave(run, sides[1], "team totals", visitorBlock);
    // An opposing line, such as the seventh one (totalsByte4), writes the visitor's figure, then
    // ':', then the home figure.
    for (std::size_t line = 0; line < totalsLines.size(); ++line) {
        const bool opposing = totalsLines[line].opposing;
        *run.boxScore << (opposing ? (*visitor)[line] : (*home)[line]) << ':'
                      << (opposing ? (*home)[line] : (*visitor)[line]) << '\n';
    }
}

void writeSkaterLines(GameSheetRun& run)
{
    *run.boxScore << "PLAYERS\n";
    for (const TeamSide& side : teamSides(run))
        writeSkatersOfTeam(run, side);
}

void writeGoalieLines(GameSheetRun& run)
{
    *run.boxScore << "GOALIES\n";
    for (const TeamSide& side : teamSides(run))
        writeGoaliesOfTeam(run, side);
}

void writeClosingLine(GameSheetRun& run) { *run.boxScore << "END\n"; }

} // namespace gamesheet
