/*
 * Runs one gamesheet session from start to finish. A TEAMS.DB left torn by a stopped in-place
 * write is settled first. Then the four game files are loaded into a GameSheetRun, which carries
 * the loaded buffers, the reporter, the answers and the box score stream through every later step.
 * The box score lines are written in a fixed order once team identification and the report-name
 * checks have passed. The event summary comes last, and the box score is closed only after it.
 */
#include "gamesheet/gamesheet.h"

#include "gamesheet/boxscore.h"
#include "gamesheet/eventsummary.h"
#include "fileio/inputfile.h"
#include "fileio/teststep.h"
#include "leaguedb/teamswrite.h"
#include "fileio/textoutput.h"

#include <iostream>
#include <system_error>
#include <vector>

namespace gamesheet {

std::optional<GameSheetRun> loadGameFiles(fileio::Reporter& reporter)
{
    auto gameSave =
        leaguedb::readWholeFile("GAME.SAV", "Could not open GAME.SAV", "GAME.SAV opened successfully", reporter);
    auto keys =
        leaguedb::readWholeFile("KEY.DB", "Could not open specified file2", "KEY.DB opened successfully", reporter);
    auto teams =
        leaguedb::readWholeFile("TEAMS.DB", "Could not open TEAMS.DB", "TEAMS.DB opened successfully", reporter);
    auto eventLog = leaguedb::readWholeFile("GSUMMARY.DB", "Could not open GSUMMARY.DB",
                                            "GSUMMARY.DB opened successfully", reporter);
    // All four reads are attempted even when an earlier one fails, so one run reports every file
    // that is missing.
    if (!gameSave || !keys || !teams || !eventLog)
        return std::nullopt;
    GameSheetRun run;
    run.gameSave = std::move(*gameSave);
    run.keys = std::move(*keys);
    run.teams = std::move(*teams);
    run.eventLog = std::move(*eventLog);
    // The run holds only a pointer, so the reporter must outlive it, as it does in runGameSheet.
    run.reporter = &reporter;
    return run;
}

bool checkReportNames(const GameSheetRun& run)
{
    const auto inputs = leaguedb::inputsOf(
        {{"GAME.SAV", &run.gameSave}, {"KEY.DB", &run.keys}, {"TEAMS.DB", &run.teams}, {"GSUMMARY.DB", &run.eventLog}});
    fileio::Reporter& reporter = *run.reporter;
    if (!fileio::checkNotAnInput(boxScoreName, inputs, reporter) ||
        !fileio::checkNotAnInput(eventSummaryName, inputs, reporter))
        return false;
    // Nor may one report take the other's place.
    const auto boxScore = fileio::identityOf(boxScoreName);
    const std::vector<fileio::ReadFile> reports{{boxScoreName, boxScore.value_or(fileio::FileIdentity{})}};
    // When the box score name has no identity yet, the check is skipped; otherwise the summary's
    // name must not match the box score's identity.
    return !boxScore || fileio::checkNotAnInput(eventSummaryName, reports, reporter);
}

bool askGameIdAndRound(GameSheetRun& run, std::istream& input)
{
    std::ostream& console = run.reporter->console();
    // A read that fails (not the end of the input) ends the questions with its reason.
    const auto answered = [&] {
        if (const int error = fileio::readErrorOf(input)) {
            run.reporter->problem("standard input", "the answers could not be read, so no report was written: " +
                                                        fileio::systemReason(error));
            return false;
        }
        return true;
    };
    fileio::stopAtStep("asking for the game id");
    console << "Enter gameid: " << std::flush;
    input >> run.gameId;
    if (!answered())
        return false;
    console << "Enter round: " << std::flush;
    input >> run.round;
    return answered();
}

int runGameSheet(std::istream& input)
{
    fileio::Reporter reporter("gamesheet", std::cout, std::cerr);
    // A TEAMS.DB torn by an in-place write that stopped part way gives no report.
    const leaguedb::StoppedWrite stopped = leaguedb::settleStoppedWriteOfTeams(reporter, leaguedb::Settle::act, false);
    if (stopped.found == leaguedb::StoppedWrite::Found::torn)
        leaguedb::reportTornTeams(stopped, reporter);
    // A torn file has already been reported above; any other finding also ends the run, with no
    // further message here.
    if (stopped.found != leaguedb::StoppedWrite::Found::nothing)
        return 1;
    auto loaded = loadGameFiles(reporter);
    if (!loaded)
        return 1;
    GameSheetRun& run = *loaded;
    if (!identifyTeams(run))
        return 1;
    if (!checkReportNames(run))
        return 1;
    fileio::TextOutput boxScore(boxScoreName, "the box score is lost", reporter);
    run.boxScore = &boxScore.stream();
    // Unanswered questions discard the opened box score, so no partial report is left behind.
    if (!askGameIdAndRound(run, input)) {
        boxScore.discard();
        return 1;
    }
    writeIdentificationLines(run);
    writeTeamTotals(run);
    writeSkaterLines(run);
    writeGoalieLines(run);
    writeClosingLine(run);

    const int summaryStatus = gsummary(run.eventLog, run.keys, run.teams, reporter);
    boxScore.close();
    // A failed summary gives 1; otherwise the reporter's status covers problems reported in any
    // step.
    return summaryStatus != 0 ? 1 : reporter.exitStatus();
}

} // namespace gamesheet
