// The event summary: gamesheet run for real on fixture event logs, and the
// summary writer driven on memory for its tables.

#include "gamesheet/eventsummary.h"
#include "expected.h"
#include "sampleleague/leaguebuilder.h"
#include "leaguedb/filebuffer.h"
#include "fileio/reporter.h"
#include "programrun.h"
#ifndef _WIN32
#include "caughtrun.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

using namespace std::string_literals;
using namespace sampleleague;
using namespace testsupport;

namespace {

// Side bytes given to the event builders: 0 gives the home abbreviation in an entry, 1 the
// visitor's. EveryCodeSideAndKind shows that any other value drops the abbreviation and prints a
// console message.
constexpr std::uint8_t home = 0;
constexpr std::uint8_t visitor = 1;

// Home team 3 (HOM) and visitor team 9 (VIS), each with players F1 L1 ... in
// slots 0 to 3.
League exampleLeague()
{
    League league;
    // Teams 3 and 9 get the abbreviations that the log header below names as home and visitor.
    // Every report these tests expect therefore starts with "HOM:VIS".
    league.teams.abbreviation(3, "HOM").abbreviation(9, "VIS");
    league.events = EventLogFile(3, 9);
    for (int slot = 0; slot < 4; ++slot) {
        const std::string n = std::to_string(slot + 1);
        // Visitor slots are named from slot + 3, so visitor slot 0 is "F3 L3", the same name as
        // home slot 2. "Penalty:VIS:F3 L3" in the first test therefore comes from visitor slot 0.
        league.teams.slot(3, slot, league.keys.addPlayer(10, "F" + n, "L" + n));
        league.teams.slot(9, slot,
                          league.keys.addPlayer(20, "F" + std::to_string(slot + 3), "L" + std::to_string(slot + 3)));
    }
    return league;
}

// Each test gets a fresh TempFolder. run() writes the league into it and starts gamesheet with "1
// 1\n", which answers the game id and round prompts shown in BothReportsAreOfTheGameLoaded.
class SummaryRunTest : public ::testing::Test {
protected:
    RunResult run(const League& league)
    {
        // Writing every time lets one test run twice into the same folder, with the earlier run's
        // files still present.
        league.writeTo(folder.data());
        return runProgram(GAMESHEET_PROGRAM, folder, "1 1\n");
    }

    // The report is read as text after the run, so a missing report and any content mismatch both
    // show up as a failed comparison.
    std::string summary() const { return readTextFile(folder.data() / "gamesummarystats.txt"); }

    TempFolder folder;
};

TEST_F(SummaryRunTest, HomeGoalVisitorPenaltyHomeInjury)
{
    League league = exampleLeague();
    // The goal is traced to its expected line as follows. The scorer is slot 0 (F1 L1), the first
    // assist is 1 (F2 L2), the second is 255 (NA) and type 4 is PP. The last three numbers print
    // as 2:14:05, with only the last one padded.
    league.events.goal(home, 0, 1, 255, 4, 2, 14, 5).penalty(visitor, 0, 6, 2, 2, 3, 40).injury(home, 3, 1, 3, 1, 9);
    const std::string expected = "HOM:VIS\n"
                                 "Goal:HOM:F1 L1:F2 L2:NA:PP:2:14:05\n"
                                 "Penalty:VIS:F3 L3:Hooking:2:2:3:40\n"
                                 "Injury:HOM:F4 L4:GFG:3:1:09";
    // The second pass finds the first pass's gamesummarystats.txt already there and must still
    // leave exactly one copy of the entries.
    for (int time = 0; time < 2; ++time) { // a second run replaces the report
        const RunResult result = run(league);
        EXPECT_EQ(result.out, gamesheetConsole);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(summary(), expected);
    }
}

// Every goal type, every penalty reason, both injury codes and bad ones, bad
// sides before and after valid ones, kind 4, bad kinds, assists of 255, the
// goalie slots and an abbreviation with a NUL byte.
TEST_F(SummaryRunTest, EveryCodeSideAndKind)
{
    League league;
    const int homeTeam = 0;
    const int visitorTeam = 25;
    // The "s" suffix keeps the NUL inside the abbreviation. A plain literal turned into
    // std::string would stop at the NUL.
    league.teams.abbreviation(homeTeam, "H\0M"s).abbreviation(visitorTeam, "VIS");
    league.events = EventLogFile(homeTeam, visitorTeam);
    const char* homeNames[] = {"A", "B", "C"};
    for (int slot = 0; slot < 3; ++slot)
        league.teams.slot(homeTeam, slot, league.keys.addPlayer(1, homeNames[slot], "Home"));
    // The expected lines show the goalies named by roster slots 25 to 27. Slot 25 is goalie 0 ("G0
    // Vis"), slot 26 prints "G1 Home" and slot 27 prints "G2 Home".
    for (int goalie = 0; goalie < 3; ++goalie)
        league.teams.goalie(homeTeam, goalie, league.keys.addPlayer(1, "G" + std::to_string(goalie), "Home"));
    league.teams.slot(visitorTeam, 0, league.keys.addPlayer(1, "A", "Vis"))
        .slot(visitorTeam, 1, league.keys.addPlayer(1, "B", "Vis"))
        .goalie(visitorTeam, 0, league.keys.addPlayer(1, "G0", "Vis"));

    EventLogFile& log = league.events;
    // Goal with bad side 7, before any valid side: the entry has no ":HOM:" part ("GoalA Home"),
    // and the scorer is looked up in the home roster. A "Bad input for home or visitor team!"
    // message is printed.
    log.goal(7, 0, 255, 1, 1, 1, 2, 3) // bad side before any valid one: the home roster
        .goal(visitor, 0, 1, 255, 2, 0, 0, 0)
        .goal(2, 25, 255, 255, 4, 3, 10, 10) // bad side: the visitor's roster, as last set
        .leftOutEvent()
        .goal(home, 1, 26, 27, 9, 3, 19, 59)
        .goal(home, 2, 0, 1, 10, 4, 0, 1)
        .goal(home, 0, 255, 255, 12, 1, 1, 1)
        .goal(home, 0, 255, 255, 0, 1, 2, 9)
        .goal(5, 0, 255, 255, 3, 1, 2, 200);
    // Reason doubles as both of the last two numbers, and reason % 2 alternates home and visitor.
    // Reasons 1 and 18 have no label: their entries go straight from the name to the numbers, and
    // each prints "Bad input in penalty reason!".
    for (std::uint8_t reason = 0; reason <= 18; ++reason)
        log.penalty(reason % 2, 0, reason, 2, 1, reason, reason);
    // Each raw event is 11 bytes. A first byte of 0 or of 200 adds no entry to the report and
    // prints one "Bad input!" each. The injury with code 7 has no label and prints the goal's code
    // message, and side 9 prints the injury side message.
    log.penalty(255, 1, 6, 0, 0, 0, 0)
        .rawEvent({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
        .injury(home, 27, 1, 3, 1, 9)
        .rawEvent({200, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})
        .injury(visitor, 25, 255, 1, 1, 10)
        .injury(home, 1, 7, 0, 0, 0)
        .injury(9, 2, 1, 1, 2, 3);

    // Adjacent literals join before a suffix applies, so the whole expectation, including every
    // embedded NUL, is one std::string literal.
    const std::string expected = "H\0M:VIS"s
                                 "\nGoalA Home:NA:NA:ES:1:2:03"
                                 "\nGoal:VIS:A Vis:B Vis:NA:SH:0:0:00"
                                 "\nGoalG0 Vis:NA:NA:PP:3:10:10"
                                 "\nGoal:H\0M:B Home:G1 Home:G2 Home:EN:3:19:59"s
                                 "\nGoal:H\0M:C Home:A Home:B Home:SE:4:0:01"s
                                 "\nGoal:H\0M:A Home:NA:NA:PE:1:1:01"s
                                 "\nGoal:H\0M:A Home:NA:NA:1:2:09"s
                                 "\nGoalA Home:NA:NA:1:2:200"
                                 "\nPenalty:H\0M:A Home:Roughing:2:1:0:00"s
                                 "\nPenalty:VIS:A Vis:2:1:1:01"
                                 "\nPenalty:H\0M:A Home:Charching:2:1:2:02"s
                                 "\nPenalty:VIS:A Vis:Slashing:2:1:3:03"
                                 "\nPenalty:H\0M:A Home:Roughing:2:1:4:04"s
                                 "\nPenalty:VIS:A Vis:Crosscheking:2:1:5:05"
                                 "\nPenalty:H\0M:A Home:Hooking:2:1:6:06"s
                                 "\nPenalty:VIS:A Vis:Tripping:2:1:7:07"
                                 "\nPenalty:H\0M:A Home:Interference:2:1:8:08"s
                                 "\nPenalty:VIS:A Vis:Holding:2:1:9:09"
                                 "\nPenalty:H\0M:A Home:Highsticking:2:1:10:10"s
                                 "\nPenalty:VIS:A Vis:Boarding:2:1:11:11"
                                 "\nPenalty:H\0M:A Home:Elbowing:2:1:12:12"s
                                 "\nPenalty:VIS:A Vis:Abuse of offical:2:1:13:13"
                                 "\nPenalty:H\0M:A Home:Checking from behind:2:1:14:14"s
                                 "\nPenalty:VIS:A Vis:Boarding:2:1:15:15"
                                 "\nPenalty:H\0M:A Home:Elbowing:2:1:16:16"s
                                 "\nPenalty:VIS:A Vis:Penalty shot:2:1:17:17"
                                 "\nPenalty:H\0M:A Home:2:1:18:18"s
                                 "\nPenaltyB Home:Hooking:0:0:0:00"
                                 "\nInjury:H\0M:G2 Home:GFG:3:1:09"s
                                 "\nInjury:VIS:G0 Vis:GFP:1:1:10"
                                 "\nInjury:H\0M:B Home:0:0:00"s
                                 "\nInjuryC Home:GFG:1:2:03";
    // Messages come in event order, and within an event the side message comes before the code
    // message. For example, the goal with side 5 and type 3 prints the team message and then the
    // N/YV/AV message.
    const std::string messages = "Bad input for home or visitor team!\n"
                                 "Bad input for home or visitor team!\n"
                                 "Bad input for N/YV/AV\n"
                                 "Bad input for home or visitor team!\n"
                                 "Bad input for N/YV/AV\n"
                                 "Bad input in penalty reason!\n"
                                 "Bad input in penalty reason!\n"
                                 "Bad input for home or visitor team!\n"
                                 "Bad input!\n"
                                 "Bad input!\n"
                                 "Bad input for N/YV/AV\n"
                                 "Bad input for home or visitor injury!\n";
    const RunResult result = run(league);
    EXPECT_EQ(result.out, gamesheetConsole + messages);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(summary(), expected);
}

// The walk starts an event only while two of its bytes lie in the file.
struct LogEnd {
    // One case of a log cut off after the 11-byte header: the bytes that follow the header, then
    // what the report, console, standard error and exit status must be.
    const char* name;
    std::vector<std::uint8_t> afterHeader;
    std::string report;
    std::string messages;
    std::string errors;
    int exitStatus;
};

// gtest prints the parameter with this function, so a failing case is shown by its name rather
// than as raw struct bytes.
void PrintTo(const LogEnd& end, std::ostream* out) { *out << end.name; }

class LogEndTest : public SummaryRunTest, public ::testing::WithParamInterface<LogEnd> {};

TEST_P(LogEndTest, WalkStopsAtTheLastByte)
{
    League league = exampleLeague();
    // Grows the file one byte at a time and sets that byte, so afterHeader lands directly after
    // the header with nothing in between.
    for (std::uint8_t byte : GetParam().afterHeader)
        league.events.resize(league.events.size() + 1).headerByte(league.events.size() - 1, byte);
    const RunResult result = run(league);
    EXPECT_EQ(result.out, gamesheetConsole + GetParam().messages);
    EXPECT_EQ(result.err, GetParam().errors);
    EXPECT_EQ(result.exitStatus, GetParam().exitStatus);
    EXPECT_EQ(summary(), GetParam().report);
}

// Given the struct comment, the cases show the following. With 0 or 1 trailing byte, no event
// starts. With 2 bytes, a goal or penalty is cut short, which prints an error and gives exit
// status 1. Kind 4 adds nothing and prints nothing, and a bad kind prints "Bad input!". Nine bytes
// are enough for a whole goal.
INSTANTIATE_TEST_SUITE_P(
    EventLog, LogEndTest,
    ::testing::Values(
        LogEnd{"ElevenBytes", {}, "HOM:VIS", "", "", 0}, LogEnd{"TwelveBytes", {1}, "HOM:VIS", "", "", 0},
        LogEnd{"ThirteenBytesOfAGoal",
               {1, 0},
               "HOM:VIS",
               "",
               "gamesheet: GSUMMARY.DB: the goal at offset 11 is cut short by the end of the file (2 of its 11 "
               "bytes are there); it is left out of the summary\n",
               1},
        LogEnd{"ThirteenBytesOfKindFour", {4, 0}, "HOM:VIS", "", "", 0},
        LogEnd{"ThirteenBytesOfABadKind", {9, 0}, "HOM:VIS", "Bad input!\n", "", 0},
        LogEnd{"PenaltyWithoutItsLastNumber",
               {2, 0, 0, 6, 1, 2, 3},
               "HOM:VIS",
               "",
               "gamesheet: GSUMMARY.DB: the penalty at offset 11 is cut short by the end of the file (7 of its 11 "
               "bytes are there); it is left out of the summary\n",
               1},
        // The bytes after a goal's last number are never read.
        LogEnd{"GoalWithItsNumbersButNotItsLastBytes",
               {1, 0, 0, 255, 0, 1, 1, 2, 3},
               "HOM:VIS\nGoal:HOM:F1 L1:NA:NA:ES:1:2:03",
               "",
               "",
               0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SummaryRunTest, SlotBeyondTheRosterIsReportedAndItsNameLeftOut)
{
    League league = exampleLeague();
    // The scorer slot 28 and the assist slot 40 both lie past slot 27. Their names are dropped
    // together with their separators, which leaves "Goal:HOM:F2 L2:ES". In the second goal the
    // first assist is 255, and the second assist, slot 0, prints NA, not F1 L1.
    league.events.goal(home, 28, 1, 40, 1, 1, 2, 3).goal(home, 0, 255, 0, 1, 1, 2, 4);
    const RunResult result = run(league);
    EXPECT_EQ(result.out, gamesheetConsole);
    EXPECT_EQ(result.err, "gamesheet: GSUMMARY.DB: the goal at offset 11 names player slot 28, which is no roster "
                          "slot (0 to 27); the name is left out\n"
                          "gamesheet: GSUMMARY.DB: the goal at offset 11 names player slot 40, which is no roster "
                          "slot (0 to 27); the name is left out\n");
    // A bad slot gives exit status 1 even though the summary is still written and the console is
    // unchanged.
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(summary(), "HOM:VIS\nGoal:HOM:F2 L2:ES:1:2:03\nGoal:HOM:F1 L1:NA:NA:ES:1:2:04");
}

TEST_F(SummaryRunTest, NameRunningPastKeysIsReportedAndLeftOut)
{
    League league = exampleLeague();
    // Points home slot 2 at an offset 4 bytes before the end of KEY.DB, so its name record cannot
    // fit in the file.
    league.teams.slot(3, 2, static_cast<std::uint16_t>(league.keys.size() - 4));
    // Penalty reason 9 prints "Holding". The penalty with slot 2 loses its name, while the one
    // with slot 1 (F2 L2) keeps it.
    league.events.penalty(home, 2, 9, 1, 2, 3, 4).penalty(home, 1, 9, 1, 2, 3, 5);
    const RunResult result = run(league);
    const std::string where = "key offset " + std::to_string(league.keys.size() - 4) +
                              " runs past the end of the file (" + std::to_string(league.keys.size()) + " bytes)";
    // The box score and the summary each report the name they could not write.
    EXPECT_EQ(result.err, "gamesheet: KEY.DB: team 3 slot 2: the name record at " + where +
                              "; the player's line is left out\n"
                              "gamesheet: KEY.DB: team 3 slot 2 (the penalty at offset 11 of GSUMMARY.DB): the name "
                              "record at " +
                              where + "; the name is left out\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(summary(), "HOM:VIS\nPenalty:HOM:Holding:1:2:3:04\nPenalty:HOM:F2 L2:Holding:1:2:3:05");
}

TEST_F(SummaryRunTest, SummaryThatCannotBeWrittenIsReported)
{
    League league = exampleLeague();
    // Type 3 is not a goal type, which accounts for the "Bad input for N/YV/AV" line expected on
    // the console.
    league.events.goal(home, 0, 255, 0, 3, 1, 2, 3);
    struct Case {
        const char* name;
        void (*prepare)(const std::filesystem::path& report);
        std::string error;
    };
    // Two cases that keep the report from being a regular file: a directory at its path, and a
    // symbolic link to /dev/full.
    for (const Case& c :
         {Case{"a folder in its place", [](const auto& report) { std::filesystem::create_directory(report); },
               "gamesheet: gamesummarystats.txt: is not a regular file; the event summary is lost\n"},
          Case{"a link to a device", [](const auto& report) { std::filesystem::create_symlink("/dev/full", report); },
               "gamesheet: gamesummarystats.txt: is not a regular file; the event summary is lost\n"}}) {
        SCOPED_TRACE(c.name);
#ifdef _WIN32
        // Windows has no /dev/full, so only the directory case runs there.
        if (std::string(c.name) == "a link to a device")
            continue; // no such device
#endif
        // Clears what the previous case left at the report's path before the next one is set up.
        std::filesystem::remove_all(folder.data() / "gamesummarystats.txt");
        c.prepare(folder.data() / "gamesummarystats.txt");
        const RunResult result = run(league);
        EXPECT_EQ(result.out, gamesheetConsole + "Bad input for N/YV/AV\n");
        EXPECT_EQ(result.err, c.error);
        EXPECT_EQ(result.exitStatus, 1);
        // The box score is still written in full, ending with "END\n", when the summary cannot be
        // written.
        EXPECT_NE(readTextFile(folder.data() / "gamestats.txt").find("END\n"), std::string::npos);
    }
}

// A summary of several MiB goes to disk while it is still being written: it
// arrives whole, and a write that fails after the first part went on its way
// (here at a file size limit of 6 MiB) still leaves the old summary as it was.
TEST_F(SummaryRunTest, LongSummaryIsWrittenWholeOrNotAtAll)
{
    League league = exampleLeague();
    const std::string entries = "\nGoal:HOM:F1 L1:F2 L2:NA:PP:2:14:05\nPenalty:VIS:F3 L3:Hooking:2:2:3:40"
                                "\nInjury:HOM:F4 L4:GFG:3:1:09";
    // Each round adds 98 characters of entries, so 100,000 rounds make about 9.8 MB of report.
    // That is larger than the 6 MiB limit used below.
    constexpr int repeats = 100'000; // 9.8 MB of report, over twice the size written behind
    std::string expected = "HOM:VIS";
    for (int i = 0; i < repeats; ++i) {
        league.events.goal(home, 0, 1, 255, 4, 2, 14, 5)
            .penalty(visitor, 0, 6, 2, 2, 3, 40)
            .injury(home, 3, 1, 3, 1, 9);
        expected += entries;
    }
    league.writeTo(folder.data());
    const RunResult whole = runProgram(GAMESHEET_PROGRAM, folder, "1 1\n");
    EXPECT_EQ(whole.out, gamesheetConsole);
    EXPECT_EQ(whole.err, "");
    EXPECT_EQ(whole.exitStatus, 0);
    // EXPECT_TRUE with == avoids printing two strings of several megabytes when the comparison
    // fails.
    EXPECT_TRUE(summary() == expected) << "the report differs from the expected one";

#ifndef _WIN32
    // Gives the report a known old content, so that the check after the cut run can tell that it
    // was left untouched.
    writeFile(folder.data() / "gamesummarystats.txt", "the summary before");
    // "ulimit -f 6144" counts in 1024-byte blocks, which is 6 MiB. Writing past that limit fails
    // with file_too_large.
    const RunResult cut = runProgram(GAMESHEET_PROGRAM, folder, "1 1\n", "ulimit -f 6144");
    EXPECT_EQ(cut.out, gamesheetConsole);
    EXPECT_EQ(cut.err, "gamesheet: gamesummarystats.txt: could not be written whole; it was left as it was: " +
                           reason(std::errc::file_too_large) + "\n");
    EXPECT_EQ(cut.exitStatus, 1);
    EXPECT_EQ(summary(), "the summary before");
    // Only the game's files and the two reports may be left in the folder. Any temporary file from
    // the failed write would break this equality.
    EXPECT_EQ(folder.dataFiles(), (std::vector<std::string>{"GAME.SAV", "GSUMMARY.DB", "KEY.DB", "TEAMS.DB",
                                                            "gamestats.txt", "gamesummarystats.txt"}));
#endif
}

// The summary writer on memory, for what its tables say.
struct MemorySummary {
    std::string report;
    std::string console;
    std::string errors;
};

// Runs writeEventSummary on in-memory copies of the three files. The Reporter gets the program
// name "gamesheet" and separate console and error streams, so each output can be checked on its
// own.
MemorySummary summarize(const League& league)
{
    const leaguedb::FileBuffer log(league.events.bytes());
    const leaguedb::FileBuffer keys(league.keys.bytes());
    const leaguedb::FileBuffer teams(league.teams.bytes());
    std::ostringstream report;
    std::ostringstream console;
    std::ostringstream errors;
    fileio::Reporter reporter("gamesheet", console, errors);
    gamesheet::writeEventSummary(log, keys, teams, report, reporter);
    return {report.str(), console.str(), errors.str()};
}

TEST(SummaryTables, EveryCodeOfEveryKind)
{
    // Codes missing from these maps must give an entry with nothing between the name (or assists)
    // and the numbers, plus the console message named in that kind's case.
    const std::map<int, std::string> goalTypes{{1, "ES:"}, {2, "SH:"},  {4, "PP:"},
                                               {9, "EN:"}, {10, "SE:"}, {12, "PE:"}};
    const std::map<int, std::string> reasons{{0, "Roughing:"},          {2, "Charching:"},
                                             {3, "Slashing:"},          {4, "Roughing:"},
                                             {5, "Crosscheking:"},      {6, "Hooking:"},
                                             {7, "Tripping:"},          {8, "Interference:"},
                                             {9, "Holding:"},           {10, "Highsticking:"},
                                             {11, "Boarding:"},         {12, "Elbowing:"},
                                             {13, "Abuse of offical:"}, {14, "Checking from behind:"},
                                             {15, "Boarding:"},         {16, "Elbowing:"},
                                             {17, "Penalty shot:"}};
    const std::map<int, std::string> injuries{{1, "GFG:"}, {255, "GFP:"}};
    // Every byte value from 0 to 255 is tried as a goal type, a penalty reason and an injury code,
    // each in its own fresh league.
    for (int code = 0; code <= 255; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        League goal = exampleLeague();
        goal.events.goal(home, 0, 255, 255, byte, 1, 2, 3);
        League penalty = exampleLeague();
        penalty.events.penalty(home, 0, byte, 1, 2, 3, 4);
        League injury = exampleLeague();
        injury.events.injury(home, 0, byte, 1, 2, 3);
        struct Case {
            const League& league;
            const std::map<int, std::string>& labels;
            std::string entryStart;
            std::string numbers;
            std::string badCode;
        };
        for (const Case& c :
             {Case{goal, goalTypes, "\nGoal:HOM:F1 L1:NA:NA:", "1:2:03", "Bad input for N/YV/AV\n"},
              Case{penalty, reasons, "\nPenalty:HOM:F1 L1:", "1:2:3:04", "Bad input in penalty reason!\n"},
              Case{injury, injuries, "\nInjury:HOM:F1 L1:", "1:2:03", "Bad input for N/YV/AV\n"}}) {
            const MemorySummary out = summarize(c.league);
            const auto label = c.labels.find(code);
            SCOPED_TRACE(c.entryStart + " code " + std::to_string(code));
            EXPECT_EQ(out.report,
                      "HOM:VIS" + c.entryStart + (label != c.labels.end() ? label->second : "") + c.numbers);
            EXPECT_EQ(out.console, label != c.labels.end() ? "" : c.badCode);
            EXPECT_EQ(out.errors, "");
        }
    }
}

TEST(SummaryTables, OnlyTheLastNumberHasTwoDigits)
{
    struct Case {
        std::uint8_t value;
        std::string plain;
        std::string last;
    };
    // Every number is printed in plain decimal except the last one, which is padded to at least
    // two digits: 0 becomes "00" and 9 becomes "09", while 10 and 200 stay as they are.
    for (const Case& c : {Case{0, "0", "00"}, Case{9, "9", "09"}, Case{10, "10", "10"}, Case{200, "200", "200"}}) {
        League league = exampleLeague();
        league.events.goal(home, 0, 255, 255, 1, c.value, c.value, c.value)
            .penalty(home, 0, 0, c.value, c.value, c.value, c.value)
            .injury(home, 0, 1, c.value, c.value, c.value);
        const std::string& p = c.plain;
        EXPECT_EQ(summarize(league).report, "HOM:VIS\nGoal:HOM:F1 L1:NA:NA:ES:" + p + ":" + p + ":" + c.last +
                                                "\nPenalty:HOM:F1 L1:Roughing:" + p + ":" + p + ":" + p + ":" + c.last +
                                                "\nInjury:HOM:F1 L1:GFG:" + p + ":" + p + ":" + c.last);
    }
}

TEST(SummaryTables, NameLongerThanAnOutputBlockIsWrittenWhole)
{
    League league = exampleLeague();
    const std::string longLast(70'000, 'x');
    // The new name record goes at the current end of KEY.DB. The file must stay small enough for
    // that offset to fit in 16 bits.
    const auto offset = static_cast<std::uint16_t>(league.keys.size());
    league.keys.nameRecordAt(offset, 1, "F", longLast);
    league.teams.slot(3, 0, offset);
    // Penalties for slot 1 on both sides of the long one check that the 70,000-character name
    // neither cuts into nor shifts the entries around it.
    league.events.penalty(home, 1, 9, 1, 2, 3, 4).penalty(home, 0, 9, 1, 2, 3, 5).penalty(home, 1, 9, 1, 2, 3, 6);
    EXPECT_EQ(summarize(league).report, "HOM:VIS\nPenalty:HOM:F2 L2:Holding:1:2:3:04\nPenalty:HOM:F " + longLast +
                                            ":Holding:1:2:3:05\nPenalty:HOM:F2 L2:Holding:1:2:3:06");
}

// The event summary is written from the game sheet's own loads: a
// GSUMMARY.DB replaced while the run waits at its prompts (the next game
// played meanwhile) changes neither report, and nothing is read twice.
TEST(SummaryLoading, BothReportsAreOfTheGameLoaded)
{
#ifdef _WIN32
    GTEST_SKIP() << "a run is caught at a named step on POSIX systems only";
#else
    TempFolder folder;
    League league = exampleLeague();
    league.events.goal(0, 0, 1, 255, 4, 1, 2, 3);
    league.writeTo(folder.data());
    // Halts gamesheet at the game id prompt, before it reads "7 3", so GSUMMARY.DB can be swapped
    // while the run waits.
    CaughtRun run(GAMESHEET_PROGRAM, folder, "asking for the game id", "7 3\n");
    ASSERT_TRUE(run.caught());
    League next = exampleLeague();
    // The replacement log has the teams swapped and holds only a penalty. Any trace of it in the
    // reports would show that the file was read again after the prompt.
    next.events = EventLogFile(9, 3);
    next.events.penalty(1, 2, 6, 2, 2, 3, 40);
    writeBytes(folder.data() / "GSUMMARY.DB", next.events.bytes());
    const RunResult result = run.finish();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // The exact console fixes which files are reported as opened before and after the prompts.
    EXPECT_EQ(result.out, "GAME.SAV opened successfully\nKEY.DB opened successfully\nTEAMS.DB opened "
                          "successfully\nGSUMMARY.DB opened successfully\nEnter gameid: Enter round: GSUMMARY.DB "
                          "opened successfully\nKEY.DB opened successfully\nTEAMS.DB opened successfully\n");
    EXPECT_EQ(readFile(folder.data() / "gamesummarystats.txt"), "HOM:VIS\nGoal:HOM:F1 L1:F2 L2:NA:PP:1:2:03");
    const std::string boxScore = readTextFile(folder.data() / "gamestats.txt");
    // Compares only the box score's first two lines, up to the second newline. The 7 and 3 there
    // come from the answers typed at the prompts.
    EXPECT_EQ(boxScore.substr(0, boxScore.find('\n', boxScore.find('\n') + 1) + 1), "7:TULK1:3\nHOM:VIS\n");
#endif
}

} // namespace
