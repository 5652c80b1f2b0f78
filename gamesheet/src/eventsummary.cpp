#include "gamesheet/eventsummary.h"

#include "eventlog.h"
#include "leaguedb/playername.h"
#include "leaguedb/problems.h"
#include "leaguedb/teamdb.h"
#include "fileio/textoutput.h"

#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamesheet {

using leaguedb::FileBuffer;
using fileio::Reporter;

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
        "Roughing:",      "",
        "Charching:",     "Slashing:",
        "Roughing:",      "Crosscheking:",
        "Hooking:",       "Tripping:",
        "Interference:",  "Holding:",
        "Highsticking:",  "Boarding:",
        "Elbowing:",      "Abuse of offical:",
        "Checking from behind:", "Boarding:",
        "Elbowing:",      "Penalty shot:",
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

    void append(char c) { append(std::string_view(&c, 1)); }

    // A byte value in plain decimal; with at least two digits when asked.
    void appendNumber(unsigned value, bool twoDigits = false)
    {
        char digits[3];
        std::size_t count = 0;
        if (value >= 100)
            digits[count++] = static_cast<char>('0' + value / 100);
        if (value >= 10 || twoDigits)
            digits[count++] = static_cast<char>('0' + value / 10 % 10);
        digits[count++] = static_cast<char>('0' + value % 10);
        append(std::string_view(digits, count));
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

// One team's roster as the summary names it: each slot's name group (the
// printed name and ":"), looked up once, since the loaded files do not change
// during the summary. A name that runs past KEY.DB has no group; its reader
// keeps where, for the message when an event names it.
struct SlotName {
    std::optional<std::string> group;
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
        if (keyOffset && read)
            name.group = leaguedb::printedName(read->name) + ":";
    }
    return names;
}

// Writes the entries of one summary; the event team carries over from one
// entry to the next and changes only with a valid side.
class EventSummaryWriter {
public:
    EventSummaryWriter(const FileBuffer& keys, const FileBuffer& teams, GameTeams game, std::ostream& report,
                       Reporter& reporter)
        : game_(game), homeAbbreviation_(leaguedb::teamAbbreviation(teams, game.home).value_or("")),
          visitorAbbreviation_(leaguedb::teamAbbreviation(teams, game.visitor).value_or("")),
          homeNames_(rosterNames(keys, teams, game.home)), visitorNames_(rosterNames(keys, teams, game.visitor)),
          eventTeam_(game.home), report_(report), reporter_(reporter)
    {
    }

    void writeTeamLine()
    {
        report_.append(homeAbbreviation_);
        report_.append(':');
        report_.append(visitorAbbreviation_);
    }

    void writeEntry(const GameEvent& event)
    {
        switch (event.kind) {
        case EventKind::goal:
            report_.append("\nGoal");
            writeTeamGroup(event, "Bad input for home or visitor team!\n");
            writeNameGroup(event, event.playerSlot);
            writeAssistGroup(event, event.firstAssist);
            writeAssistGroup(event, event.secondAssist);
            writeLabel(goalTypeLabel(event.code), "Bad input for N/YV/AV\n");
            break;
        case EventKind::penalty:
            report_.append("\nPenalty");
            writeTeamGroup(event, "Bad input for home or visitor team!\n");
            writeNameGroup(event, event.playerSlot);
            writeLabel(penaltyReasonLabel(event.code), "Bad input in penalty reason!\n");
            break;
        default:
            report_.append("\nInjury");
            writeTeamGroup(event, "Bad input for home or visitor injury!\n");
            writeNameGroup(event, event.playerSlot);
            writeLabel(injuryLabel(event.code), "Bad input for N/YV/AV\n");
            break;
        }
        writeNumbers(event);
    }

private:
    void writeTeamGroup(const GameEvent& event, const char* badSideMessage)
    {
        if (event.side == homeSide) {
            eventTeam_ = game_.home;
            writeTeam(homeAbbreviation_);
        } else if (event.side == visitorSide) {
            eventTeam_ = game_.visitor;
            writeTeam(visitorAbbreviation_);
        } else {
            reporter_.console() << badSideMessage;
        }
    }

    void writeTeam(const std::string& abbreviation)
    {
        report_.append(':');
        report_.append(abbreviation);
        report_.append(':');
    }

    void writeAssistGroup(const GameEvent& event, std::optional<std::uint8_t> assist)
    {
        if (assist)
            writeNameGroup(event, *assist);
        else
            report_.append("NA:");
    }

    // The player's name group; nothing for a slot that names no roster place
    // or a name that runs past KEY.DB (each reported).
    void writeNameGroup(const GameEvent& event, std::uint8_t slot)
    {
        const auto where = [&event] {
            return std::string("the ") + eventKindName(event.kind) + " at offset " + std::to_string(event.offset);
        };
        if (slot >= leaguedb::rosterSlotCount) {
            reporter_.problem("GSUMMARY.DB", where() + " names player slot " + std::to_string(slot) +
                                                 ", which is no roster slot (0 to " +
                                                 std::to_string(leaguedb::rosterSlotCount - 1) +
                                                 "); the name is left out");
            return;
        }
        const SlotName& name = (eventTeam_ == game_.home ? homeNames_ : visitorNames_).at(slot);
        if (!name.group) {
            leaguedb::reportCutShort(reporter_, "KEY.DB",
                                     "team " + std::to_string(eventTeam_) + " slot " + std::to_string(slot) + " (" +
                                         where() + " of GSUMMARY.DB): the name record at key offset " +
                                         std::to_string(name.record.start()),
                                     name.record, "the name is left out");
            return;
        }
        report_.append(*name.group);
    }

    void writeLabel(const char* label, const char* badCodeMessage)
    {
        if (label)
            report_.append(label);
        else
            reporter_.console() << badCodeMessage;
    }

    // Numbers in plain decimal, the last one with at least two digits.
    void writeNumbers(const GameEvent& event)
    {
        for (std::size_t i = 0; i < event.numberCount; ++i) {
            const unsigned number = event.numbers.at(i);
            const bool last = i + 1 == event.numberCount;
            report_.appendNumber(number, last);
            if (!last)
                report_.append(':');
        }
    }

    GameTeams game_;
    std::string homeAbbreviation_;
    std::string visitorAbbreviation_;
    RosterNames homeNames_;
    RosterNames visitorNames_;
    int eventTeam_;
    ReportBuffer report_;
    Reporter& reporter_;
};

} // namespace

std::size_t writeEventSummary(const FileBuffer& eventLog, const FileBuffer& keys, const FileBuffer& teams,
                              std::ostream& report, Reporter& reporter)
{
    const GameEventLog log(eventLog);
    const auto game = log.teams();
    if (!game || teams.bytes.size() < leaguedb::teamsFileMinimumSize) {
        checkEventSummaryFiles(eventLog, teams, reporter);
        return 0;
    }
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

int gsummary()
{
    Reporter reporter("gamesheet", std::cout, std::cerr);
    auto eventLog =
        leaguedb::readWholeFile("GSUMMARY.DB", "Could not open GSUMMARY.DB", "GSUMMARY.DB opened successfully",
                                reporter);
    auto keys = leaguedb::readWholeFile("KEY.DB", "Could not open KEY.DB", "KEY.DB opened successfully", reporter);
    if (keys)
        keys->closeStream();
    auto teams = leaguedb::readWholeFile("TEAMS.DB", "Could not open specified TEAMS.DB",
                                         "TEAMS.DB opened successfully", reporter);
    if (teams)
        teams->closeStream();
    // The summary is written from all three files or not at all.
    if (!eventLog || !keys || !teams)
        return 1;
    if (!checkEventSummaryFiles(*eventLog, *teams, reporter))
        return 1;

    const auto inputs =
        leaguedb::inputsOf({{"GSUMMARY.DB", &*eventLog}, {"KEY.DB", &*keys}, {"TEAMS.DB", &*teams}});
    fileio::TextOutput report("gamesummarystats.txt", "the event summary is lost", reporter, inputs);
    writeEventSummary(*eventLog, *keys, *teams, report.stream(), reporter);
    report.close();
    return reporter.exitStatus();
}

} // namespace gamesheet
