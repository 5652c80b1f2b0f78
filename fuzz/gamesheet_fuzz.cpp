// The whole game sheet on arbitrary files: the input is cut into GAME.SAV,
// KEY.DB, TEAMS.DB and GSUMMARY.DB, and the box score and the event summary
// are written on memory as gamesheet would write them.

#include "gamesheet/boxscore.h"
#include "gamesheet/eventsummary.h"
#include "fuzzinput.h"
#include "gamesheet/gamesheetrun.h"
#include "leaguedb/playername.h"
#include "leaguedb/teamdb.h"

#include <sstream>
#include <string>

namespace {

using fuzzing::check;

// The events the summary must write an entry for: kinds 1 to 3 that start
// while two bytes of the log are left and whose fields lie in the file.
std::size_t summaryEventCount(const leaguedb::FileBuffer& log)
{
    // Events are 11-byte records from offset 11 on, and one counts when it starts while two bytes
    // are left and its fields lie in the file. For example, a 20-byte log with kind 1 at offset 11
    // needs bytes 11 to 19, so it counts as 1; the next record would start at 22 and is not read.
    const leaguedb::ByteReader reader = log.reader();
    std::size_t count = 0;
    for (std::size_t offset = 11; offset + 1 < reader.size(); offset += 11) {
        const auto kind = reader.u8(offset);
        // Kind 4 and unknown kinds need 0 and are never counted, matching plainSummary, which
        // writes no entry for them.
        const std::size_t needed = kind == 1 ? 9 : kind == 2 ? 8 : kind == 3 ? 7 : 0;
        if (needed > 0 && reader.covers(offset, needed))
            ++count;
    }
    return count;
}

// The event summary as the game's format reads, written plainly, field by
// field into strings: the reference the writer's report and console must
// match byte for byte. Files the summary refuses never reach it.
struct PlainSummary {
    std::string report;
    std::string console;
};

PlainSummary plainSummary(const leaguedb::FileBuffer& log, const leaguedb::FileBuffer& keys,
                          const leaguedb::FileBuffer& teams)
{
    const leaguedb::ByteReader bytes = log.reader();
    // Called only after checkEventSummaryFiles accepted the files, so these dereferences take for
    // granted a log of at least five bytes and an abbreviation for both team bytes.
    const int home = *bytes.u8(3);
    const int visitor = *bytes.u8(4);
    const std::string homeAbbreviation = *leaguedb::teamAbbreviation(teams, home);
    const std::string visitorAbbreviation = *leaguedb::teamAbbreviation(teams, visitor);
    PlainSummary out;
    out.report = homeAbbreviation + ":" + visitorAbbreviation;
    // Keeps the side of the last event with a valid side byte, so an event whose side byte is
    // neither 0 nor 1 names players of the previous event's team.
    int eventTeam = home;
    const auto nameGroup = [&](int slot) -> std::string {
        // Slots above 27 give no name group; slot 2, for example, asks for the name at 76 + 4 * 2
        // = 84.
        if (slot > 27)
            return "";
        const auto name = leaguedb::lookupPlayerName(teams, keys, eventTeam, 76 + 4 * static_cast<std::size_t>(slot));
        return name ? name->first + " " + name->last + ":" : "";
    };
    // Only the last field is padded and left without ":": 7 gives "07" as last, "7:" otherwise,
    // and 12 gives "12" as last.
    const auto number = [](int value, bool last) {
        return (last && value < 10 ? "0" : "") + std::to_string(value) + (last ? "" : ":");
    };
    // Steps through the records exactly as summaryEventCount does, so a written entry and a
    // counted event are the same record.
    for (std::size_t offset = 11; offset + 1 < bytes.size(); offset += 11) {
        const int kind = *bytes.u8(offset);
        // Kind 4 is skipped silently, while any other kind outside 1 to 3 prints "Bad input!" and
        // writes no entry.
        if (kind == 4)
            continue;
        if (kind < 1 || kind > 3) {
            out.console += "Bad input!\n";
            continue;
        }
        const std::size_t needed = kind == 1 ? 9 : kind == 2 ? 8 : 7;
        // An event cut short writes neither an entry nor a console line, as summaryEventCount also
        // leaves it out.
        if (!bytes.covers(offset, needed))
            continue; // cut short by the file's end: told on standard error
        const auto at = [&](std::size_t field) { return static_cast<int>(*bytes.u8(offset + field)); };
        out.report += kind == 1 ? "\nGoal" : kind == 2 ? "\nPenalty" : "\nInjury";
        if (at(1) == 0 || at(1) == 1) {
            eventTeam = at(1) == 0 ? home : visitor;
            out.report += ":" + (at(1) == 0 ? homeAbbreviation : visitorAbbreviation) + ":";
        } else {
            out.console +=
                kind == 3 ? "Bad input for home or visitor injury!\n" : "Bad input for home or visitor team!\n";
        }
        out.report += nameGroup(at(2));
        const char* label = nullptr;
        std::size_t numbers = 0;
        std::size_t count = 0;
        if (kind == 1) {
            // A 255 in the first assist slot writes "NA:NA:" and leaves the second slot unread; a
            // 255 only in the second writes "NA:" after the first assist's names.
            out.report += at(3) == 255 ? "NA:NA:" : nameGroup(at(3)) + (at(4) == 255 ? "NA:" : nameGroup(at(4)));
            label = gamesheet::goalTypeLabel(static_cast<std::uint8_t>(at(5)));
            numbers = 6;
            count = 3;
        } else {
            label = kind == 2 ? gamesheet::penaltyReasonLabel(static_cast<std::uint8_t>(at(3)))
                              : gamesheet::injuryLabel(static_cast<std::uint8_t>(at(3)));
            numbers = 4;
            count = kind == 2 ? 4 : 3;
        }
        // An unknown code adds nothing to the report, only its console line, so the numbers follow
        // the names directly.
        if (label)
            out.report += label;
        else
            out.console += kind == 2 ? "Bad input in penalty reason!\n" : "Bad input for N/YV/AV\n";
        // A goal writes fields 6 to 8, a penalty fields 4 to 7, an injury fields 4 to 6.
        for (std::size_t i = 0; i < count; ++i)
            out.report += number(at(numbers + i), i + 1 == count);
    }
    return out;
}

// Digits on both sides of exactly one colon: "12:3" holds, while ":3", "12:" and "1:2:3" do not,
// since a second colon is not a digit.
bool isTotalsLine(std::string_view line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == line.size())
        return false;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (i != colon && (line[i] < '0' || line[i] > '9'))
            return false;
    return true;
}

// Each problem line must start with "gamesheet: " and end in a line end; empty output passes, and
// a remainder shorter than 11 bytes fails the prefix check.
void checkErrorLines(const std::string& errors)
{
    std::size_t start = 0;
    while (start < errors.size()) {
        check(errors.compare(start, 11, "gamesheet: ") == 0, "a problem line names the program");
        const std::size_t end = errors.find('\n', start);
        check(end != std::string::npos, "a problem line ends with a line end");
        start = end + 1;
    }
}

// The box score checks assume the write steps run in this order: identification, totals, skaters,
// goalies, closing line.
void fuzzBoxScore(const std::array<leaguedb::FileBuffer, 4>& files)
{
    std::ostringstream console;
    std::ostringstream errors;
    fileio::Reporter reporter("gamesheet", console, errors);
    gamesheet::GameSheetRun run;
    run.gameSave = leaguedb::FileBuffer(files[0].bytes);
    run.keys = leaguedb::FileBuffer(files[1].bytes);
    run.teams = leaguedb::FileBuffer(files[2].bytes);
    run.eventLog = leaguedb::FileBuffer(files[3].bytes);
    run.reporter = &reporter;
    run.gameId = "g";
    run.round = "r";
    std::ostringstream boxScore;
    run.boxScore = &boxScore;

    // A refused run must have reported through the reporter and printed only well-formed problem
    // lines.
    if (!gamesheet::identifyTeams(run)) {
        check(reporter.failed(), "a refused run says why");
        checkErrorLines(errors.str());
        return;
    }
    check(errors.str().empty(), "an accepted run has said nothing yet");
    gamesheet::writeIdentificationLines(run);
    gamesheet::writeTeamTotals(run);
    gamesheet::writeSkaterLines(run);
    gamesheet::writeGoalieLines(run);
    gamesheet::writeClosingLine(run);

    const std::string text = boxScore.str();
    check(text.compare(0, 10, "g:TULK1:r\n") == 0, "line 1 is the identification");
    check(text.size() >= 18 && text[13] == ':' && text[17] == '\n', "line 2 is two 3-byte abbreviations");
    std::size_t start = 18;
    for (int line = 0; line < 17; ++line) {
        const std::size_t end = text.find('\n', start);
        check(end != std::string::npos && isTotalsLine(std::string_view(text).substr(start, end - start)),
              "17 totals lines of two numbers");
        start = end + 1;
    }
    check(text.compare(start, 8, "PLAYERS\n") == 0, "the skater section follows the totals");
    // The size check keeps the offset of the last four bytes from going below zero.
    check(text.size() >= 4 && text.compare(text.size() - 4, 4, "END\n") == 0, "the box score ends with END");
    check(console.str().empty(), "the box score prints nothing on the console");
    checkErrorLines(errors.str());
}

void fuzzEventSummary(const std::array<leaguedb::FileBuffer, 4>& files)
{
    const leaguedb::FileBuffer& keys = files[1];
    const leaguedb::FileBuffer& teams = files[2];
    const leaguedb::FileBuffer& log = files[3];
    std::ostringstream console;
    std::ostringstream errors;
    fileio::Reporter reporter("gamesheet", console, errors);
    if (!gamesheet::checkEventSummaryFiles(log, teams, reporter)) {
        check(reporter.failed(), "a refused summary says why");
        checkErrorLines(errors.str());
        return;
    }
    std::ostringstream report;
    const std::size_t entries = gamesheet::writeEventSummary(log, keys, teams, report, reporter);
    // Compares the writer's count with the count taken independently from the raw log.
    check(entries == summaryEventCount(log), "one entry for every goal, penalty and injury");
    const std::string text = report.str();
    // The team line "AAA:BBB" takes seven bytes and each entry adds at least its line end, so the
    // colon stands at 3.
    check(text.size() >= 7 + entries && text[3] == ':', "the team line, then the entries");
    static constexpr std::array<std::string_view, 5> messages{
        "Bad input for home or visitor team!", "Bad input for home or visitor injury!", "Bad input for N/YV/AV",
        "Bad input in penalty reason!", "Bad input!"};
    // onlyLines also needs every console line to end in a line end, so a message left without one
    // fails.
    check(fuzzing::onlyLines(console.str(), messages), "the console carries only the game's messages");
    checkErrorLines(errors.str());
    const PlainSummary plain = plainSummary(log, keys, teams);
    check(text == plain.report, "the report is the plain reference's, byte for byte");
    check(console.str() == plain.console, "the console messages are the plain reference's, in its order");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Files 0 to 3 are GAME.SAV, KEY.DB, TEAMS.DB and GSUMMARY.DB; both targets read the same
    // split of the input.
    const auto files = fuzzing::splitInput<4>(data, size);
    fuzzBoxScore(files);
    fuzzEventSummary(files);
    return 0;
}
