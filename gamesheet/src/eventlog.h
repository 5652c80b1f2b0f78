#pragma once

#include "leaguedb/bytereader.h"
#include "leaguedb/filebuffer.h"
#include "fileio/reporter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace gamesheet {

// GSUMMARY.DB, the event log of the last played game: an 11-byte header, then
// events of 11 bytes each, back to back. Every field is one unsigned byte.
//
//   header: 3 home team index, 4 visitor team index (the rest not read)
//
//   event byte   goal (kind 1)     penalty (kind 2)   injury (kind 3)
//   0            kind              kind               kind
//   1            side              side               side
//   2            scorer's slot     player's slot      player's slot
//   3            first assist      reason code        injury code
//   4            second assist     number 1           number 1
//   5            goal type code    number 2           number 2
//   6            number 1          number 3           number 3
//   7            number 2          number 4
//   8            number 3
//
// Kind 4 is an event the summary leaves out; any other kind is bad. Side 0 is
// the home team and 1 the visitor. An assist slot of 255 means no player, and a
// first assist of 255 means no assist at all.
inline constexpr std::size_t homeTeamIndexOffset = 3;
inline constexpr std::size_t visitorTeamIndexOffset = 4;
inline constexpr std::size_t eventLogMinimumSize = visitorTeamIndexOffset + 1;
inline constexpr std::size_t firstEventOffset = 11;
inline constexpr std::size_t eventRecordSize = 11;

inline constexpr std::size_t eventKindOffset = 0;
inline constexpr std::size_t eventSideOffset = 1;
inline constexpr std::size_t eventPlayerSlotOffset = 2;
inline constexpr std::size_t goalFirstAssistOffset = 3;
inline constexpr std::size_t goalSecondAssistOffset = 4;

enum class EventKind : std::uint8_t { goal = 1, penalty = 2, injury = 3, leftOut = 4 };

// The columns of the table above where each kind keeps its code and its numbers.
struct EventShape {
    std::size_t codeOffset;
    std::size_t numbersOffset;
    std::size_t numberCount;
};
inline constexpr EventShape goalShape{5, 6, 3};
inline constexpr EventShape penaltyShape{3, 4, 4};
inline constexpr EventShape injuryShape{3, 4, 3};
inline constexpr std::size_t mostEventNumbers = 4;

constexpr EventShape shapeOf(EventKind kind)
{
    switch (kind) {
    case EventKind::goal:
        return goalShape;
    case EventKind::penalty:
        return penaltyShape;
    default:
        return injuryShape;
    }
}

constexpr bool fitsEventRecord(EventShape shape)
{
    return shape.numberCount <= mostEventNumbers && shape.numbersOffset + shape.numberCount <= eventRecordSize;
}
static_assert(fitsEventRecord(goalShape) && fitsEventRecord(penaltyShape) && fitsEventRecord(injuryShape));

// How many of an event's bytes its kind reads: through its last field. The
// last event of the log may lack the bytes after that.
constexpr std::size_t bytesNeeded(EventKind kind)
{
    const EventShape shape = shapeOf(kind);
    std::size_t needed =
        std::max({eventPlayerSlotOffset + 1, shape.codeOffset + 1, shape.numbersOffset + shape.numberCount});
    if (kind == EventKind::goal)
        needed = std::max(needed, goalSecondAssistOffset + 1);
    return needed;
}

inline constexpr std::uint8_t noAssist = 255;
inline constexpr std::uint8_t homeSide = 0;
inline constexpr std::uint8_t visitorSide = 1;

// One goal, penalty or injury as the walk hands it on. Sides and codes are
// passed on untested.
struct GameEvent {
    EventKind kind = EventKind::goal;
    std::size_t offset = 0; // where the event starts in GSUMMARY.DB
    std::uint8_t side = 0;
    std::uint8_t playerSlot = 0;
    std::optional<std::uint8_t> firstAssist;
    std::optional<std::uint8_t> secondAssist;
    std::uint8_t code = 0;
    std::array<std::uint8_t, mostEventNumbers> numbers{};
    std::size_t numberCount = 0;
};

const char* eventKindName(EventKind kind);

// The two teams of the game, as team indexes of TEAMS.DB.
struct GameTeams {
    int home = 0;
    int visitor = 0;
};

// A read-only view of the loaded GSUMMARY.DB.
class GameEventLog {
public:
    explicit GameEventLog(const leaguedb::FileBuffer& log) : log_(log.reader()) {}

    // The header's two team indexes when the header is there and both name one
    // of the 26 teams; otherwise nothing, and each problem gets its own line.
    std::optional<GameTeams> teams(fileio::Reporter& reporter) const { return readTeams(&reporter); }
    // The same without a word, for callers that leave the telling to a check.
    std::optional<GameTeams> teams() const { return readTeams(nullptr); }

    // Calls `handler` for every goal, penalty and injury, in file order. A bad
    // kind prints "Bad input!" on the console and the walk goes on 11 bytes
    // later. The walk ends once fewer than two bytes are left; an event cut short
    // by the end of the file before the bytes it needs is left out and reported.
    template <class Handler> void walkEvents(Handler&& handler, fileio::Reporter& reporter) const
    {
        // The last byte is never taken as a kind: an event starts only while
        // at least two of its bytes lie in the file.
        GameEvent event;
        for (std::size_t offset = firstEventOffset; offset + 1 < log_.size(); offset += eventRecordSize)
            if (eventAt(offset, reporter, event))
                handler(static_cast<const GameEvent&>(event));
    }

private:
    using EventRecord = leaguedb::FixedRecord<eventRecordSize>;

    std::optional<GameTeams> readTeams(fileio::Reporter* reporter) const;

    // Decodes the goal, penalty or injury that starts at `offset` into `event`;
    // false for kind 4, a bad kind (with its console message) or an event cut
    // short (reported). Every event but perhaps the last lies whole in the
    // file: its 11 bytes are taken in one checked read and decoded here, in
    // the walk; the last one, which the file's end may cut, is decoded the
    // same way from a copy padded with zeros, once the bytes its kind needs
    // are known to be there.
    bool eventAt(std::size_t offset, fileio::Reporter& reporter, GameEvent& event) const
    {
        const auto record = log_.fixedRecord<eventRecordSize>(offset);
        if (!record)
            return eventCutByTheEndAt(offset, reporter, event);
        switch (record->u8<eventKindOffset>()) {
        case static_cast<std::uint8_t>(EventKind::goal):
            decodeWholeEvent<EventKind::goal>(*record, event);
            break;
        case static_cast<std::uint8_t>(EventKind::penalty):
            decodeWholeEvent<EventKind::penalty>(*record, event);
            break;
        case static_cast<std::uint8_t>(EventKind::injury):
            decodeWholeEvent<EventKind::injury>(*record, event);
            break;
        case static_cast<std::uint8_t>(EventKind::leftOut):
            return false;
        default:
            reportBadKind(reporter);
            return false;
        }
        event.offset = offset;
        return true;
    }

    template <EventKind Kind> static void decodeWholeEvent(const EventRecord& record, GameEvent& event)
    {
        constexpr EventShape shape = shapeOf(Kind);
        event.kind = Kind;
        event.side = record.u8<eventSideOffset>();
        event.playerSlot = record.u8<eventPlayerSlotOffset>();
        event.code = record.u8<shape.codeOffset>();
        event.numberCount = shape.numberCount;
        [&]<std::size_t... Number>(std::index_sequence<Number...>)
        {
            ((std::get<Number>(event.numbers) = record.u8<shape.numbersOffset + Number>()), ...);
        }
        (std::make_index_sequence<shape.numberCount>());
        event.firstAssist.reset();
        event.secondAssist.reset();
        if constexpr (Kind == EventKind::goal) {
            const std::uint8_t first = record.u8<goalFirstAssistOffset>();
            const std::uint8_t second = record.u8<goalSecondAssistOffset>();
            if (first != noAssist) {
                event.firstAssist = first;
                if (second != noAssist)
                    event.secondAssist = second;
            }
        }
    }

    static void reportBadKind(fileio::Reporter& reporter);
    bool eventCutByTheEndAt(std::size_t offset, fileio::Reporter& reporter, GameEvent& event) const;

    leaguedb::ByteReader log_;
};

} // namespace gamesheet
