/*
 * Decodes one event record of the event log, found at a given offset, into a GameEvent. eventAt
 * reads the kind byte and skips a missing byte or an EventKind::leftOut record quietly. A kind
 * outside goal to injury gets "Bad input!" on the console. Otherwise eventAt takes a sub-reader of
 * at most eventRecordSize bytes and hands it to decodeEvent, which asks shapeOf where that kind's
 * code and numbers lie. A record that cannot be decoded is reported as a problem and left out.
 */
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

// Any kind other than goal or penalty is read with the injury layout. eventAt only passes goal,
// penalty or injury.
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

// Decodes the event at the start of `record` into `event`; false when a byte
// it needs is missing.
bool decodeEvent(EventKind kind, const leaguedb::ByteReader& record, GameEvent& event)
{
    // The three shared bytes are all checked before any field of event is set, so a failure here
    // leaves event untouched. A failure later, in the numbers or the assists, leaves it partly
    // filled.
    const EventShape shape = shapeOf(kind);
    const auto side = record.u8(eventSideOffset);
    const auto slot = record.u8(eventPlayerSlotOffset);
    const auto code = record.u8(shape.codeOffset);
    if (!side || !slot || !code)
        return false;
    event.kind = kind;
    event.side = *side;
    event.playerSlot = *slot;
    event.code = *code;
    event.numberCount = shape.numberCount;
    for (std::size_t i = 0; i < shape.numberCount; ++i) {
        const auto number = record.u8(shape.numbersOffset + i);
        if (!number)
            return false;
        event.numbers[i] = *number;
    }
    // Both assists are reset on every call, so a GameEvent reused for a penalty or injury carries
    // no assist from an earlier goal.
    event.firstAssist.reset();
    event.secondAssist.reset();
    if (kind == EventKind::goal) {
        const auto first = record.u8(goalFirstAssistOffset);
        const auto second = record.u8(goalSecondAssistOffset);
        if (!first || !second)
            return false;
        // A second assist is kept only after a first one. With first == noAssist and second == 7,
        // both stay empty.
        if (*first != noAssist) {
            event.firstAssist = *first;
            if (*second != noAssist)
                event.secondAssist = *second;
        }
    }
    return true;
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

bool GameEventLog::eventAt(std::size_t offset, leaguedb::Reporter& reporter, GameEvent& event) const
{
    const auto kindByte = log_.u8(offset + eventKindOffset);
    // Only a kind byte that is present and lies outside goal to injury produces a console message.
    if (!kindByte || *kindByte == static_cast<std::uint8_t>(EventKind::leftOut))
        return false;
    if (*kindByte < static_cast<std::uint8_t>(EventKind::goal) ||
        *kindByte > static_cast<std::uint8_t>(EventKind::injury)) {
        reporter.console() << "Bad input!\n";
        return false;
    }
    const auto kind = static_cast<EventKind>(*kindByte);
    const std::size_t left = log_.size() - offset;
    // The sub-reader is clipped to what the file still holds. With a size of 100 and an offset of
    // 95, left is 5, and decodeEvent fails at the first field beyond those 5 bytes.
    const auto record = log_.sub(offset, std::min(eventRecordSize, left));
    if (!record || !decodeEvent(kind, *record, event)) {
        reporter.problem("GSUMMARY.DB", std::string("the ") + eventKindName(kind) + " at offset " +
                                            std::to_string(offset) + " is cut short by the end of the file (" +
                                            std::to_string(left) +
                                            " of its 11 bytes are there); it is left out of the summary");
        return false;
    }
    // The offset is stored only once decoding has succeeded.
    event.offset = offset;
    return true;
}

} // namespace gamesheet
