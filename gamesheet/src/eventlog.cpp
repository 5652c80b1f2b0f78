#include "eventlog.h"

#include "leaguedb/problems.h"
#include "leaguedb/teamdb.h"

#include <string>

namespace gamesheet {

namespace {

// Decodes the event `record` holds into `event`; false when a byte it needs
// lies beyond the end of the file.
bool decodeEvent(EventKind kind, leaguedb::RecordReader& record, GameEvent& event)
{
    const EventShape shape = shapeOf(kind);
    const auto side = record.u8(eventSideOffset);
    const auto slot = record.u8(eventPlayerSlotOffset);
    const auto code = record.u8(shape.codeOffset);
    for (std::size_t i = 0; i < shape.numberCount; ++i)
        event.numbers[i] = record.u8(shape.numbersOffset + i).value_or(0);
    const auto first = kind == EventKind::goal ? record.u8(goalFirstAssistOffset) : noAssist;
    const auto second = kind == EventKind::goal ? record.u8(goalSecondAssistOffset) : noAssist;
    if (record.failed())
        return false;
    event.kind = kind;
    event.side = *side;
    event.playerSlot = *slot;
    event.code = *code;
    event.numberCount = shape.numberCount;
    event.firstAssist.reset();
    event.secondAssist.reset();
    if (*first != noAssist) {
        event.firstAssist = *first;
        if (*second != noAssist)
            event.secondAssist = *second;
    }
    return true;
}

// The team index of the header's byte, when it names one of the 26 teams.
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
    if (reporter && !leaguedb::checkFileSize(log_.size(), "GSUMMARY.DB", eventLogMinimumSize,
                                             "the header with the team indexes needs at least", *reporter))
        return std::nullopt;
    const auto home = log_.u8(homeTeamIndexOffset);
    const auto visitor = log_.u8(visitorTeamIndexOffset);
    if (!home || !visitor)
        return std::nullopt;
    const auto homeTeam = teamIndex(*home, "home", reporter);
    const auto visitorTeam = teamIndex(*visitor, "visitor", reporter);
    if (!homeTeam || !visitorTeam)
        return std::nullopt;
    return GameTeams{*homeTeam, *visitorTeam};
}

void GameEventLog::reportBadKind(fileio::Reporter& reporter) { reporter.console() << "Bad input!\n"; }

bool GameEventLog::eventCutByTheEndAt(std::size_t offset, fileio::Reporter& reporter, GameEvent& event) const
{
    leaguedb::RecordReader record(log_, offset, eventRecordSize);
    const auto kindByte = record.u8(eventKindOffset);
    if (!kindByte || *kindByte == static_cast<std::uint8_t>(EventKind::leftOut))
        return false;
    if (*kindByte < static_cast<std::uint8_t>(EventKind::goal) ||
        *kindByte > static_cast<std::uint8_t>(EventKind::injury)) {
        reportBadKind(reporter);
        return false;
    }
    const auto kind = static_cast<EventKind>(*kindByte);
    if (!decodeEvent(kind, record, event)) {
        leaguedb::reportCutShort(reporter, "GSUMMARY.DB",
                                 std::string("the ") + eventKindName(kind) + " at offset " + std::to_string(offset),
                                 record, "it is left out of the summary");
        return false;
    }
    event.offset = offset;
    return true;
}

} // namespace gamesheet
