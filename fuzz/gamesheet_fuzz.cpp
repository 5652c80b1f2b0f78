// The whole game sheet on arbitrary files: the input is cut into GAME.SAV,
// KEY.DB, TEAMS.DB and GSUMMARY.DB, and the box score and the event summary
// are written on memory as gamesheet would write them.

#include "gamesheet/boxscore.h"
#include "gamesheet/eventsummary.h"
#include "fuzzinput.h"
#include "gamesheet/gamesheetrun.h"

#include <sstream>
#include <string>

namespace {

using fuzzing::check;

// The events the summary must write an entry for: kinds 1 to 3 that start
// while two bytes of the log are left and whose fields lie in the file.
std::size_t summaryEventCount(const leaguedb::FileBuffer& log)
{
    const leaguedb::ByteReader reader = log.reader();
    std::size_t count = 0;
    for (std::size_t offset = 11; offset + 1 < reader.size(); offset += 11) {
        const auto kind = reader.u8(offset);
        const std::size_t needed = kind == 1 ? 9 : kind == 2 ? 8 : kind == 3 ? 7 : 0;
        if (needed > 0 && reader.covers(offset, needed))
            ++count;
    }
    return count;
}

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
    check(entries == summaryEventCount(log), "one entry for every goal, penalty and injury");
    const std::string text = report.str();
    check(text.size() >= 7 + entries && text[3] == ':', "the team line, then the entries");
    static constexpr std::array<std::string_view, 5> messages{
        "Bad input for home or visitor team!", "Bad input for home or visitor injury!", "Bad input for N/YV/AV",
        "Bad input in penalty reason!", "Bad input!"};
    check(fuzzing::onlyLines(console.str(), messages), "the console carries only the game's messages");
    checkErrorLines(errors.str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto files = fuzzing::splitInput<4>(data, size);
    fuzzBoxScore(files);
    fuzzEventSummary(files);
    return 0;
}
