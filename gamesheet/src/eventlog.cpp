/*
 * Reads the event log's header and single events. readTeams checks the file size only when a
 * reporter is given, then reads the home and visitor bytes and accepts them only as TEAMS.DB team
 * indexes; without a reporter it fails quietly. eventCutByTheEndAt refuses an event missing bytes
 * its kind needs and reports it. Otherwise it decodes a zero-padded copy through the
 * decodeWholeEvent of that kind.
 */
#include "eventlog.h"

#include "leaguedb/problems.h"
#include "leaguedb/teamdb.h"

#include <array>
#include <span>
#include <string>

namespace gamesheet {

namespace {

// With a null reporter, a bad index is refused without a message.
std::optional<int> teamIndex(std::uint8_t index, const char* which, fileio::Reporter* reporter)
{
    if (leaguedb::isTeamIndex(index))
        return index;
    if (reporter)
        reporter->problem("GSUMMARY.DB", std::string(which) + " team index " + std::to_string(index) +
                                             " names no team (TEAMS.DB holds teams 0 to " +
                                             std::to_string(leaguedb::teamCount - 1) + ")");
    return std::nullopt;
}

} // namespace

const char* eventKindName(EventKind kind)
{
    switch (kind) {
    case EventKind::goal:
        return "goal";
    case EventKind::penalty:
        return "penalty";
    case EventKind::injury:
        return "injury";
    default:
        return "event";
    }
}

std::optional<GameTeams> GameEventLog::readTeams(fileio::Reporter* reporter) const
{
    // Without a reporter there is no size check, and a header that is too short is caught by u8
    // returning nothing.
    if (reporter && !leaguedb::checkFileSize(log_.size(), "GSUMMARY.DB", eventLogMinimumSize,
                                             "the header with the team indexes needs at least", *reporter))
        return std::nullopt;
    const auto home = log_.u8(homeTeamIndexOffset);
    const auto visitor = log_.u8(visitorTeamIndexOffset);
    if (!home || !visitor)
        return std::nullopt;
    // Both indexes are checked before returning, so a home and a visitor index that are both bad
    // each get their own line.
    const auto homeTeam = teamIndex(*home, "home", reporter);
    const auto visitorTeam = teamIndex(*visitor, "visitor", reporter);
    if (!homeTeam || !visitorTeam)
        return std::nullopt;
    return GameTeams{*homeTeam, *visitorTeam};
}

void GameEventLog::reportBadKind(fileio::Reporter& reporter) { reporter.console() << "Bad input!\n"; }

bool GameEventLog::eventCutByTheEndAt(std::size_t offset, fileio::Reporter& reporter, GameEvent& event) const
{
    // With a size of 100 and an offset of 96, there is 4; an offset at or past the end gives 0.
    const std::size_t there = offset < log_.size() ? log_.size() - offset : 0;
    const auto kindByte = log_.u8(offset + eventKindOffset);
    if (!kindByte || *kindByte == static_cast<std::uint8_t>(EventKind::leftOut))
        return false;
    if (*kindByte < static_cast<std::uint8_t>(EventKind::goal) ||
        *kindByte > static_cast<std::uint8_t>(EventKind::injury)) {
        reportBadKind(reporter);
        return false;
    }
    const auto kind = static_cast<EventKind>(*kindByte);
    // The comparison uses what this kind needs, not eventRecordSize, so a record cut only in bytes
    // its kind never reads is still decoded.
    if (there < bytesNeeded(kind)) {
        leaguedb::reportCutShort(
            reporter, "GSUMMARY.DB", std::string("the ") + eventKindName(kind) + " at offset " + std::to_string(offset),
            leaguedb::RecordReader(log_, offset, eventRecordSize), "it is left out of the summary");
        return false;
    }
    // Every byte the event needs is there: it is decoded as a whole one, from
    // a copy whose bytes beyond the file's end (which no field reads) are 0.
    std::array<std::uint8_t, eventRecordSize> whole{};
    for (std::size_t i = 0; i < there; ++i)
        whole[i] = *log_.u8(offset + i);
    const EventRecord record{std::span<const std::uint8_t, eventRecordSize>(whole)};
    // Kinds are already limited to goal, penalty and injury, so the default case decodes injuries.
    switch (kind) {
    case EventKind::goal:
        decodeWholeEvent<EventKind::goal>(record, event);
        break;
    case EventKind::penalty:
        decodeWholeEvent<EventKind::penalty>(record, event);
        break;
    default:
        decodeWholeEvent<EventKind::injury>(record, event);
        break;
    }
    event.offset = offset;
    return true;
}

} // namespace gamesheet
