#include "gamesheet/eventsummary.h"

#include "eventlog.h"
#include "gamesheet/gamesheet.h"
#include "leaguedb/playername.h"
#include "leaguedb/problems.h"
#include "leaguedb/teamdb.h"
#include "fileio/textoutput.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamesheet {

using fileio::Reporter;
using leaguedb::FileBuffer;

const char* goalTypeLabel(std::uint8_t code)
{
    switch (code) {
    case 1:
        return "ES:";
    case 2:
        return "SH:";
    case 4:
        return "PP:";
    case 9:
        return "EN:";
    case 10:
        return "SE:";
    case 12:
        return "PE:";
    default:
        return nullptr;
    }
}

const char* penaltyReasonLabel(std::uint8_t code)
{
    // Code 1 has no label; 4, 15 and 16 repeat the labels of 0, 11 and 12.
    static constexpr std::array<const char*, 18> labels{
        "Roughing:",     "",          "Charching:",    "Slashing:",         "Roughing:",
        "Crosscheking:", "Hooking:",  "Tripping:",     "Interference:",     "Holding:",
        "Highsticking:", "Boarding:", "Elbowing:",     "Abuse of offical:", "Checking from behind:",
        "Boarding:",     "Elbowing:", "Penalty shot:",
    };
    if (code == 1 || code >= labels.size())
        return nullptr;
    return labels.at(code);
}

const char* injuryLabel(std::uint8_t code)
{
    switch (code) {
    case 1:
        return "GFG:";
    case 255:
        return "GFP:";
    default:
        return nullptr;
    }
}

bool checkEventSummaryFiles(const FileBuffer& eventLog, const FileBuffer& teams, Reporter& reporter)
{
    const bool usable = leaguedb::checkFileSize(teams.bytes.size(), "TEAMS.DB", leaguedb::teamsFileMinimumSize,
                                                "the event summary needs at least", reporter);
    const auto gameTeams = GameEventLog(eventLog).teams(reporter);
    return usable && gameTeams;
}

namespace {

// A short piece of the summary's text (a kind word, a team group, a name
// group, a label, a number) in a fixed array of `Capacity` bytes. It is
// copied into the report as one block of that fixed size, which the compiler
// does in a few moves, and the report then keeps its first `size` bytes: a
// long log is written without a copy call for every field.
template <std::size_t Capacity> struct TextPiece {
    std::array<char, Capacity> bytes{};
    std::size_t size = 0;

    // Nothing for a text that does not fit.
    static std::optional<TextPiece> of(std::string_view text)
    {
        if (text.size() > Capacity)
            return std::nullopt;
        TextPiece piece;
        std::copy(text.begin(), text.end(), piece.bytes.begin());
        piece.size = text.size();
        return piece;
    }
};

// Names, labels and groups: every label and most names fit.
using ShortText = TextPiece<32>;
// A byte value in decimal, with the ":" that follows it or with at least two
// digits as the last number of an entry.
using NumberText = TextPiece<4>;

// The summary's text gathers here and goes to the report stream in large
// blocks: a long log is written without a stream call for every field.
class ReportBuffer {
public:
    explicit ReportBuffer(std::ostream& out) : out_(out), block_(blockSize) {}
    ~ReportBuffer() { flush(); }
    ReportBuffer(const ReportBuffer&) = delete;
    ReportBuffer& operator=(const ReportBuffer&) = delete;

    void append(std::string_view text)
    {
        if (text.size() > block_.size() - used_) {
            flush();
            if (text.size() > block_.size()) { // a name longer than a block goes on its own
                out_.write(text.data(), static_cast<std::streamsize>(text.size()));
                return;
            }
        }
        std::copy(text.begin(), text.end(), block_.begin() + static_cast<std::ptrdiff_t>(used_));
        used_ += text.size();
    }

    // The whole fixed array is copied where there is room for it, and the
    // bytes past the piece's size are written over by what comes next.
    template <std::size_t Capacity> void append(const TextPiece<Capacity>& piece)
    {
        static_assert(Capacity <= blockSize);
        if (block_.size() - used_ < Capacity)
            flush();
        std::memcpy(block_.data() + used_, piece.bytes.data(), Capacity);
        used_ += piece.size;
    }

    void flush()
    {
        out_.write(block_.data(), static_cast<std::streamsize>(used_));
        used_ = 0;
    }

private:
    static constexpr std::size_t blockSize = 64 * 1024;
    std::ostream& out_;
    std::vector<char> block_;
    std::size_t used_ = 0;
};

// A byte value in plain decimal; with at least two digits when asked.
std::string decimal(unsigned value, bool twoDigits)
{
    std::string digits = std::to_string(value);
    return twoDigits && digits.size() < 2 ? "0" + digits : digits;
}

// The numbers of an entry as they are written: "N:" inside an entry, and the
// last one with at least two digits.
struct NumberTexts {
    std::array<NumberText, 256> inside;
    std::array<NumberText, 256> last;
};

const NumberTexts& numberTexts()
{
    static const NumberTexts texts = [] {
        NumberTexts made;
        for (unsigned value = 0; value < 256; ++value) {
            made.inside.at(value) = NumberText::of(decimal(value, false) + ":").value();
            made.last.at(value) = NumberText::of(decimal(value, true)).value();
        }
        return made;
    }();
    return texts;
}

// The label of every code byte of one kind; nothing for a code outside its table.
using LabelTexts = std::array<std::optional<ShortText>, 256>;

LabelTexts labelTexts(const char* (*label)(std::uint8_t))
{
    LabelTexts texts;
    for (unsigned code = 0; code < 256; ++code)
        if (const char* text = label(static_cast<std::uint8_t>(code)))
            texts.at(code) = ShortText::of(text).value();
    return texts;
}

struct KindTexts {
    ShortText word; // "\n" and the kind word
    LabelTexts labels;
    const char* badSideMessage;
    const char* badCodeMessage;
};

const KindTexts& kindTexts(EventKind kind)
{
    static const std::array<KindTexts, 3> texts{
        KindTexts{ShortText::of("\nGoal").value(), labelTexts(goalTypeLabel), "Bad input for home or visitor team!\n",
                  "Bad input for N/YV/AV\n"},
        KindTexts{ShortText::of("\nPenalty").value(), labelTexts(penaltyReasonLabel),
                  "Bad input for home or visitor team!\n", "Bad input in penalty reason!\n"},
        KindTexts{ShortText::of("\nInjury").value(), labelTexts(injuryLabel), "Bad input for home or visitor injury!\n",
                  "Bad input for N/YV/AV\n"},
    };
    switch (kind) {
    case EventKind::goal:
        return texts.at(0);
    case EventKind::penalty:
        return texts.at(1);
    default:
        return texts.at(2);
    }
}

// One team's roster as the summary names it: each slot's name group (the
// printed name and ":"), looked up once, since the loaded files do not change
// during the summary; a short one also as a piece. A name that runs past
// KEY.DB has no group; its reader keeps where, for the message when an event
// names it.
struct SlotName {
    std::optional<std::string> group;
    std::optional<ShortText> shortGroup;
    leaguedb::RecordReader record;
};
using RosterNames = std::array<SlotName, leaguedb::rosterSlotCount>;

// `teams` holds the whole record of `team`: the summary checks that first.
RosterNames rosterNames(const FileBuffer& keys, const FileBuffer& teams, int team)
{
    RosterNames names;
    for (int slot = 0; slot < leaguedb::rosterSlotCount; ++slot) {
        SlotName& name = names.at(static_cast<std::size_t>(slot));
        const auto keyOffset = leaguedb::rosterKeyOffset(teams, team, leaguedb::rosterSlotOffset(slot));
        name.record = leaguedb::nameRecordReader(keys, keyOffset.value_or(0));
        const auto read = leaguedb::readNameRecord(name.record);
        if (keyOffset && read) {
            name.group = leaguedb::printedName(read->name) + ":";
            name.shortGroup = ShortText::of(*name.group);
        }
    }
    return names;
}

// One of the game's teams as the summary writes it: its team group
// (":", the abbreviation, ":") and its roster's names.
struct TeamTexts {
    int team = 0;
    std::string abbreviation;
    ShortText group;
    RosterNames names;
};

TeamTexts teamTexts(const FileBuffer& keys, const FileBuffer& teams, int team)
{
    const std::string abbreviation = leaguedb::teamAbbreviation(teams, team).value_or("");
    return {team, abbreviation, ShortText::of(":" + abbreviation + ":").value(), rosterNames(keys, teams, team)};
}

// Writes the entries of one summary; the event team carries over from one
// entry to the next and changes only with a valid side.
class EventSummaryWriter {
public:
    EventSummaryWriter(const FileBuffer& keys, const FileBuffer& teams, GameTeams game, std::ostream& report,
                       Reporter& reporter)
        : home_(teamTexts(keys, teams, game.home)), visitor_(teamTexts(keys, teams, game.visitor)), eventTeam_(&home_),
          numbers_(numberTexts()), report_(report), reporter_(reporter)
    {
    }

    void writeTeamLine()
    {
        report_.append(home_.abbreviation);
        report_.append(":");
        report_.append(visitor_.abbreviation);
    }

    void writeEntry(const GameEvent& event)
    {
        const KindTexts& kind = kindTexts(event.kind);
        report_.append(kind.word);
        writeTeamGroup(event, kind.badSideMessage);
        writeNameGroup(event, event.playerSlot);
        if (event.kind == EventKind::goal) {
            writeAssistGroup(event, event.firstAssist);
            writeAssistGroup(event, event.secondAssist);
        }
        if (const auto& label = kind.labels.at(event.code))
            report_.append(*label);
        else
            reporter_.console() << kind.badCodeMessage;
        writeNumbers(event);
    }

private:
    void writeTeamGroup(const GameEvent& event, const char* badSideMessage)
    {
        if (event.side == homeSide)
            eventTeam_ = &home_;
        else if (event.side == visitorSide)
            eventTeam_ = &visitor_;
        else {
            reporter_.console() << badSideMessage;
            return;
        }
        report_.append(eventTeam_->group);
    }

    void writeAssistGroup(const GameEvent& event, std::optional<std::uint8_t> assist)
    {
        if (assist)
            writeNameGroup(event, *assist);
        else
            report_.append(noAssistText);
    }

    // The player's name group; nothing for a slot that names no roster place
    // or a name that runs past KEY.DB (each reported).
    void writeNameGroup(const GameEvent& event, std::uint8_t slot)
    {
        if (slot >= leaguedb::rosterSlotCount) {
            reporter_.problem("GSUMMARY.DB", where(event) + " names player slot " + std::to_string(slot) +
                                                 ", which is no roster slot (0 to " +
                                                 std::to_string(leaguedb::rosterSlotCount - 1) +
                                                 "); the name is left out");
            return;
        }
        const SlotName& name = eventTeam_->names.at(slot);
        if (name.shortGroup)
            report_.append(*name.shortGroup);
        else if (name.group)
            report_.append(*name.group);
        else
            leaguedb::reportCutShort(reporter_, "KEY.DB",
                                     "team " + std::to_string(eventTeam_->team) + " slot " + std::to_string(slot) +
                                         " (" + where(event) + " of GSUMMARY.DB): the name record at key offset " +
                                         std::to_string(name.record.start()),
                                     name.record, "the name is left out");
    }

    static std::string where(const GameEvent& event)
    {
        return std::string("the ") + eventKindName(event.kind) + " at offset " + std::to_string(event.offset);
    }

    // Numbers in plain decimal, the last one with at least two digits.
    void writeNumbers(const GameEvent& event)
    {
        for (std::size_t i = 0; i + 1 < event.numberCount; ++i)
            report_.append(numbers_.inside.at(event.numbers.at(i)));
        if (event.numberCount > 0)
            report_.append(numbers_.last.at(event.numbers.at(event.numberCount - 1)));
    }

    inline static const ShortText noAssistText = ShortText::of("NA:").value();

    TeamTexts home_;
    TeamTexts visitor_;
    const TeamTexts* eventTeam_;
    const NumberTexts& numbers_;
    ReportBuffer report_;
    Reporter& reporter_;
};

} // namespace

std::size_t writeEventSummary(const FileBuffer& eventLog, const FileBuffer& keys, const FileBuffer& teams,
                              std::ostream& report, Reporter& reporter)
{
    // The one check of the files the summary reads; quiet where the caller made it already.
    if (!checkEventSummaryFiles(eventLog, teams, reporter))
        return 0;
    const GameEventLog log(eventLog);
    const auto game = log.teams();
    // Before any event with a valid side, the event team is the home team.
    EventSummaryWriter writer(keys, teams, *game, report, reporter);
    writer.writeTeamLine();
    std::size_t entries = 0;
    log.walkEvents(
        [&writer, &entries](const GameEvent& event) {
            writer.writeEntry(event);
            ++entries;
        },
        reporter);
    return entries;
}

int gsummary(const FileBuffer& eventLog, const FileBuffer& keys, const FileBuffer& teams, Reporter& reporter)
{
    // The summary's status lines, as the outcome of the run's one load of each file.
    reporter.statusLine("GSUMMARY.DB opened successfully");
    reporter.statusLine("KEY.DB opened successfully");
    reporter.statusLine("TEAMS.DB opened successfully");
    if (!checkEventSummaryFiles(eventLog, teams, reporter))
        return 1;
    const auto inputs = leaguedb::inputsOf({{"GSUMMARY.DB", &eventLog}, {"KEY.DB", &keys}, {"TEAMS.DB", &teams}});
    fileio::TextOutput report(eventSummaryName, "the event summary is lost", reporter, inputs);
    writeEventSummary(eventLog, keys, teams, report.stream(), reporter);
    report.close();
    return reporter.exitStatus();
}

} // namespace gamesheet
