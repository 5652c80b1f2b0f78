#include "eventlog.h"

#include <algorithm>
#include <string>

namespace gamesheet {

namespace {

struct EventShape {
    std::size_t codeOffset;
    std::size_t numbersOffset;
    std::size_t numberCount;
};

EventShape shapeOf(EventKind kind)
{
    switch (kind) {
    case EventKind::goal:
        return {goalTypeOffset, goalNumbersOffset, 3};
    case EventKind::penalty:
        return {penaltyReasonOffset, penaltyNumbersOffset, 4};
    default:
        return {injuryCodeOffset, injuryNumbersOffset, 3};
    }
}

// Decodes the event at the start of `record`; nothing when a byte it needs is
// missing.
std::optional<GameEvent> decodeEvent(EventKind kind, const leaguedb::ByteReader& record)
{
    const EventShape shape = shapeOf(kind);
    GameEvent event;
    event.kind = kind;
    const auto side = record.u8(eventSideOffset);
    const auto slot = record.u8(eventPlayerSlotOffset);
    const auto code = record.u8(shape.codeOffset);
    if (!side || !slot || !code)
        return std::nullopt;
    event.side = *side;
    event.playerSlot = *slot;
    event.code = *code;
    for (std::size_t i = 0; i < shape.numberCount; ++i) {
        const auto number = record.u8(shape.numbersOffset + i);
        if (!number)
            return std::nullopt;
        event.numbers[i] = *number;
    }
    event.numberCount = shape.numberCount;
    if (kind == EventKind::goal) {
        const auto first = record.u8(goalFirstAssistOffset);
        const auto second = record.u8(goalSecondAssistOffset);
        if (!first || !second)
            return std::nullopt;
        if (*first != noAssist) {
            event.firstAssist = *first;
            if (*second != noAssist)
                event.secondAssist = *second;
        }
    }
    return event;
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

void GameEventLog::walkEvents(const std::function<void(const GameEvent&)>& handler,
                              leaguedb::Reporter& reporter) const
{
    const std::size_t size = log_.size();
    // The last byte is never taken as a kind: an event starts only while at
    // least two of its bytes lie in the file.
    for (std::size_t offset = firstEventOffset; offset + 1 < size; offset += eventRecordSize) {
        const auto kindByte = log_.u8(offset + eventKindOffset);
        if (!kindByte)
            return;
        if (*kindByte == static_cast<std::uint8_t>(EventKind::leftOut))
            continue;
        if (*kindByte < static_cast<std::uint8_t>(EventKind::goal) ||
            *kindByte > static_cast<std::uint8_t>(EventKind::injury)) {
            reporter.console() << "Bad input!\n";
            continue;
        }
        const auto kind = static_cast<EventKind>(*kindByte);
        const auto record = log_.sub(offset, std::min(eventRecordSize, size - offset));
        auto event = record ? decodeEvent(kind, *record) : std::nullopt;
        if (!event) {
            reporter.problem("GSUMMARY.DB", std::string("the ") + eventKindName(kind) + " at offset " +
                                                std::to_string(offset) + " is cut short by the end of the file (" +
                                                std::to_string(size - offset) +
                                                " of its 11 bytes are there); it is left out of the summary");
            continue;
        }
        event->offset = offset;
        handler(*event);
    }
}

} // namespace gamesheet
