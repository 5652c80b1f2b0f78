// The box score: gamesheet run for real on fixture leagues.

#include "expected.h"
#include "sampleleague/leaguebuilder.h"
#include "programrun.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>
#include <string>

using namespace std::string_literals;
using namespace sampleleague;
using namespace testsupport;

namespace {

// Team indexes written into the event log header; the key errors below name them as "team 2" and
// "team 7", and the header check says TEAMS.DB holds teams 0 to 25.
constexpr int homeTeam = 2;
constexpr int visitorTeam = 7;

// Two teams with no players at all: the box score has its headings only.
League emptyGame()
{
    // Neither team gets any slot or goalie, so PLAYERS and GOALIES come out with nothing under
    // them.
    League league;
    league.teams.abbreviation(homeTeam, "HOM").abbreviation(visitorTeam, "VIS");
    league.events = EventLogFile(homeTeam, visitorTeam);
    return league;
}

// Builds the expected file for emptyGame: the operator's first line, the two abbreviations, then
// one "home:visitor" totals line per total, each 0:0, and the closing sections.
std::string emptyBoxScore(const std::string& firstLine)
{
    std::string totals;
    // Seventeen totals lines, the same count as in fullBoxScore, where some fields appear twice.
    for (int line = 0; line < 17; ++line)
        totals += "0:0\n";
    return firstLine + "\nHOM:VIS\n" + totals + "PLAYERS\nGOALIES\nEND\n";
}

// Both teams with excluded slots and an early empty slot, a negative value 4,
// goalies with and without playing time, names with empty parts and bytes of
// 128 and above, a visitor abbreviation holding a NUL byte.
League fullGame()
{
    League league;
    TeamsFile& teams = league.teams;
    KeyFile& keys = league.keys;
    // The visitor abbreviation is three bytes with a NUL last; the s suffix keeps the NUL in the
    // string, and fullBoxScore expects it copied byte for byte.
    teams.abbreviation(homeTeam, "HOM").abbreviation(visitorTeam, "VI\0"s);
    league.events = EventLogFile(homeTeam, visitorTeam);

    // Home slot 1 is listed in the excluded slots and gets no line; slot 4 is empty, so slot 5 is
    // never reached although it has a skater record.
    teams.slot(homeTeam, 0, keys.addPlayer(17, "F1", "L1"))
        .slot(homeTeam, 1, keys.addPlayer(8, "Left", "Out"))
        .slot(homeTeam, 2, keys.addPlayer(200, "", "Nofirst"))
        .slot(homeTeam, 3, keys.addPlayer(9, "J\xE9r\xF4me", "\xC5ngstr\xF6m"))
        .slot(homeTeam, 4, emptySlot)
        .slot(homeTeam, 5, keys.addPlayer(55, "Never", "Examined"))
        .excludedSlots(homeTeam, {1, 255, 30, 255, 255, 255, 255, 255});
    // Visitor slot 0 is excluded; slots 2 and 3 point straight at key offsets, and only 41000,
    // whose record is written below with number 4, yields a line ("At Limit"). Slots 3 and 4 yield
    // none.
    teams.slot(visitorTeam, 0, keys.addPlayer(11, "V0", "Scratched"))
        .slot(visitorTeam, 1, keys.addPlayer(12, "V1", "One"))
        .slot(visitorTeam, 2, 41000)
        .slot(visitorTeam, 3, 41001)
        .slot(visitorTeam, 4, keys.addPlayer(14, "After", "End"))
        .excludedSlots(visitorTeam, {25, 0, 0, 255, 255, 255, 255, 255});
    // Goalie lines are printed only for goalies with playing time: home goalie 2 and visitor
    // goalie 0 have 0 seconds and are missing from fullBoxScore, and visitor goalie 2 is an empty
    // slot.
    teams.goalie(homeTeam, 0, keys.addPlayer(30, "F5", "L5"))
        .goalie(homeTeam, 1, keys.addPlayer(1, "Backup", ""))
        .goalie(homeTeam, 2, keys.addPlayer(40, "No", "Time"));
    teams.goalie(visitorTeam, 0, keys.addPlayer(31, "Zero", "Time"))
        .goalie(visitorTeam, 1, keys.addPlayer(35, "Full", "Clock"))
        .goalie(visitorTeam, 2, emptySlot);
    // Writes a name record at a raw key offset, outside addPlayer's layout, so a slot can name it
    // directly.
    keys.nameRecordAt(41000, 4, "At", "Limit");

    GameSaveFile& game = league.game;
    // Home gets field+1 and visitor field+100, so each box score line shows which field it came
    // from: field 16 gives "17:116".
    for (std::size_t field : {0, 2, 4, 6, 12, 16, 18, 20, 22, 24, 36, 38, 40}) {
        game.totalsByte(Side::home, field, static_cast<std::uint8_t>(field + 1));
        game.totalsByte(Side::visitor, field, static_cast<std::uint8_t>(field + 100));
        // The byte after each single-byte total plays no part.
        game.totalsByte(Side::home, field + 1, 0xEE).totalsByte(Side::visitor, field + 1, 0xEE);
    }
    // Fields 8 and 14 are two-byte times; 65535 checks that the whole unsigned range is kept. In
    // fullBoxScore, field 8 appears both as "3600:75" and, visitor first, as "75:3600", just as
    // field 4 appears as "5:104" and "104:5".
    game.totalsTime(Side::home, 8, 3600).totalsTime(Side::visitor, 8, 75);
    game.totalsTime(Side::home, 14, 65535).totalsTime(Side::visitor, 14, 1);

    // Worked values from fullBoxScore: the first value 300 prints as 44, only its low byte; the
    // fourth value 0xFFFF prints -1, 0xFF00 prints -256 and 0x01FE prints 254.
    game.skater(Side::home, 0, {2, 1, 3, 0xFFFF, 4, 0, 12, 5})
        .skater(Side::home, 1, {9, 9, 9, 9, 9, 9, 9, 9})
        .skater(Side::home, 2, {300, 0, 0, 0x01FE, 0, 0, 0, 0})
        .skater(Side::home, 3, {1, 2, 3, 0xFF00, 5, 6, 7, 8})
        .skater(Side::home, 5, {7, 7, 7, 7, 7, 7, 7, 7});
    game.skater(Side::visitor, 0, {9, 9, 9, 9, 9, 9, 9, 9})
        .skater(Side::visitor, 1, {0, 0, 0, 0xFFFE, 0, 0, 0, 255})
        .skater(Side::visitor, 2, {1, 1, 1, 1, 1, 1, 1, 1});
    // Arguments are time, then two counts; the line prints the counts first, after a space, then
    // the time: (3600, 25, 2) becomes " 25:2:3600".
    game.goalie(Side::home, 0, 3600, 25, 2).goalie(Side::home, 1, 1, 3, 0).goalie(Side::home, 2, 0, 9, 9);
    game.goalie(Side::visitor, 0, 0, 9, 9).goalie(Side::visitor, 1, 65535, 40, 0).goalie(Side::visitor, 2, 1, 9, 9);
    return league;
}

// First line is the game id, TULK1 and the second answer; then abbreviations, 17 totals lines, and
// player and goalie lines in slot order, home before visitor.
const std::string fullBoxScore = "g77:TULK1:r3\n"
                                 "HOM:VI\0\n"s
                                 "17:116\n"
                                 "1:100\n"
                                 "3:102\n"
                                 "5:104\n"
                                 "7:106\n"
                                 "3600:75\n"
                                 "104:5\n"
                                 "75:3600\n"
                                 "13:112\n"
                                 "65535:1\n"
                                 "19:118\n"
                                 "21:120\n"
                                 "23:122\n"
                                 "25:124\n"
                                 "37:136\n"
                                 "39:138\n"
                                 "41:140\n"
                                 "PLAYERS\n"
                                 "HOM:17:F1 L1:2:1:3:-1:4:0:12:5\n"
                                 "HOM:200: Nofirst:44:0:0:254:0:0:0:0\n"
                                 "HOM:9:J\xE9r\xF4me \xC5ngstr\xF6m:1:2:3:-256:5:6:7:8\n"
                                 "VI\0:12:V1 One:0:0:0:-2:0:0:0:255\n"s
                                 "VI\0:4:At Limit:1:1:1:1:1:1:1:1\n"s
                                 "GOALIES\n"
                                 "HOM:30:F5 L5: 25:2:3600\n"
                                 "HOM:1:Backup : 3:0:1\n"
                                 "VI\0:35:Full Clock: 40:0:65535\n"s
                                 "END\n";

class GameSheetRunTest : public ::testing::Test {
protected:
    // Writes the league's files into the temporary data folder and runs the program there with
    // input on stdin; shellSetup runs first, as "ulimit -f 1" does below.
    RunResult run(const League& league, const std::string& input, const std::string& shellSetup = "")
    {
        league.writeTo(folder.data());
        return runProgram(GAMESHEET_PROGRAM, folder, input, shellSetup);
    }

    // Reads an output file back from the data folder after the run.
    std::string dataFile(const char* name) const { return readTextFile(folder.data() / name); }

    TempFolder folder;
};

TEST_F(GameSheetRunTest, FullLeagueGivesTheWholeBoxScore)
{
    // Both answers are given on one line; the summary file is just the two abbreviations, NUL
    // included.
    const RunResult result = run(fullGame(), "g77 r3\n");
    EXPECT_EQ(result.out, gamesheetConsole);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dataFile("gamestats.txt"), fullBoxScore);
    EXPECT_EQ(dataFile("gamesummarystats.txt"), "HOM:VI\0"s);
}

TEST_F(GameSheetRunTest, BytesOutsideTheMapChangeNothing)
{
    League league = fullGame();
    // Grows GAME.SAV and sets bytes the box score does not read; the expected output is unchanged,
    // so none of these offsets are read.
    league.game.resize(5000).byteAt(4999, 0x55).byteAt(1833, 0x77).byteAt(1804, 0x66);
    league.teams.unreadByte(homeTeam, 3, 0x99).unreadByte(homeTeam, 743, 0x99).appendBytes({1, 2, 3});
    // Event log header bytes other than the team indexes at 3 and 4.
    league.events.headerByte(0, 9).headerByte(10, 9);
    // Answers on separate lines give the same first line as "g77 r3".
    const RunResult result = run(league, "g77\nr3\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dataFile("gamestats.txt"), fullBoxScore);
}

TEST_F(GameSheetRunTest, EqualTeamIndexesWalkOneRecordWithBothRegions)
{
    League league = emptyGame();
    // Home and visitor both name team 0, so its one slot is listed twice, once with the home
    // skater record (1) and once with the visitor's (2).
    league.events = EventLogFile(0, 0);
    league.teams.abbreviation(0, "ONE").slot(0, 0, league.keys.addPlayer(5, "Same", "Player"));
    league.game.skater(Side::home, 0, {1, 0, 0, 0, 0, 0, 0, 0}).skater(Side::visitor, 0, {2, 0, 0, 0, 0, 0, 0, 0});
    const RunResult result = run(league, "1 2");
    EXPECT_EQ(result.exitStatus, 0);
    const std::string boxScore = dataFile("gamestats.txt");
    EXPECT_NE(boxScore.find("1:TULK1:2\nONE:ONE\n"), std::string::npos) << boxScore;
    EXPECT_NE(boxScore.find("PLAYERS\nONE:5:Same Player:1:0:0:0:0:0:0:0\nONE:5:Same Player:2:0:0:0:0:0:0:0\n"
                            "GOALIES\nEND\n"),
              std::string::npos)
        << boxScore;
}

// One case of operator input: the text sent to stdin and the first line it should produce in the
// box score.
struct OperatorInput {
    const char* name;
    std::string typed;
    std::string firstLine;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const OperatorInput& input, std::ostream* out) { *out << input.name; }

class OperatorInputTest : public GameSheetRunTest, public ::testing::WithParamInterface<OperatorInput> {};

TEST_P(OperatorInputTest, AnswersAreOneWordEach)
{
    // Console output does not depend on the answers: every case expects gamesheetConsole.
    const RunResult result = run(emptyGame(), GetParam().typed);
    EXPECT_EQ(result.out, gamesheetConsole);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(dataFile("gamestats.txt"), emptyBoxScore(GetParam().firstLine));
}

// Answers are read as whitespace-separated words: leading blanks and blank lines are skipped,
// extra words are ignored, and a missing answer leaves its place empty around TULK1.
INSTANTIATE_TEST_SUITE_P(GameSheet, OperatorInputTest,
                         ::testing::Values(OperatorInput{"OneAnswerALine", "77\n3\n", "77:TULK1:3"},
                                           OperatorInput{"BlanksBeforeAnswers", "   77\n\t 3\n", "77:TULK1:3"},
                                           OperatorInput{"BlankLinesSkipped", "\n\n  \n77\n\n\n3\n", "77:TULK1:3"},
                                           OperatorInput{"BothOnOneLine", "77 3\n", "77:TULK1:3"},
                                           OperatorInput{"RestOfLineLeftOver", "77 3 extra words\n", "77:TULK1:3"},
                                           OperatorInput{"InputEndsAfterGameId", "77", "77:TULK1:"},
                                           OperatorInput{"NoInputAtAll", "", ":TULK1:"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file the box score refuses: every status line is still printed, then one
// problem line; no question is asked and earlier reports stay as they were.
struct RefusedFiles {
    const char* name;
    // Damages the already written league files before the run; takes the League so it can write a
    // changed copy of a file.
    void (*damage)(League&, const std::filesystem::path& data);
    std::string console;
    std::string errors;
};

void PrintTo(const RefusedFiles& files, std::ostream* out) { *out << files.name; }

class RefusedFilesTest : public GameSheetRunTest, public ::testing::WithParamInterface<RefusedFiles> {};

TEST_P(RefusedFilesTest, RunStopsBeforeTheBoxScore)
{
    League league = fullGame();
    // The league is written here instead of through run(), so that damage acts on the written
    // files and the program starts from them.
    league.writeTo(folder.data());
    GetParam().damage(league, folder.data());
    // Seeded old reports; the checks below show they are left untouched when the run is refused.
    writeFile(folder.data() / "gamestats.txt", "last game's box score");
    writeFile(folder.data() / "gamesummarystats.txt", "last game's summary");

    // runTimeLimit bounds the run, so a program that blocks on a fifo or reads an endless device
    // fails the test instead of hanging it.
    const RunResult result = runProgram(GAMESHEET_PROGRAM, folder, "g77 r3\n", "", runTimeLimit);
    EXPECT_EQ(result.out, GetParam().console);
    // inFolder puts the folder's path into the expected error text.
    EXPECT_EQ(result.err, inFolder(GetParam().errors, folder.data()));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(dataFile("gamestats.txt"), "last game's box score");
    EXPECT_EQ(dataFile("gamesummarystats.txt"), "last game's summary");
}

void removeFile(const std::filesystem::path& data, const char* name) { std::filesystem::remove(data / name); }

// Special files in place of the four database files: none is ever waited on
// or read, and each gets the failure status line of its load.
constexpr std::array<const char*, 4> databaseFiles{"GAME.SAV", "KEY.DB", "TEAMS.DB", "GSUMMARY.DB"};
// Each file's failure line in load order; the KEY.DB line names no file and is used as it stands.
constexpr std::array<const char*, 4> failureLines{"Could not open GAME.SAV", "Could not open specified file2",
                                                  "Could not open TEAMS.DB", "Could not open GSUMMARY.DB"};

// The file index and the kind of special file are template arguments so the result is a plain
// function pointer for RefusedFiles::damage.
template <std::size_t File, SpecialFile Kind> void putSpecialFile(League&, const std::filesystem::path& data)
{
    makeSpecialFile(data / databaseFiles[File], Kind);
}

// Builds the expected console for one special file: for File 1, "GAME.SAV opened successfully",
// then "Could not open specified file2", then success lines for TEAMS.DB and GSUMMARY.DB.
template <std::size_t File, SpecialFile Kind> RefusedFiles specialFileCase(const char* name)
{
    std::string console;
    for (std::size_t file = 0; file < databaseFiles.size(); ++file)
        console += file == File ? std::string(failureLines[file]) + "\n"
                                : std::string(databaseFiles[file]) + " opened successfully\n";
    return RefusedFiles{name, putSpecialFile<File, Kind>, console,
                        "gamesheet: " + std::string(databaseFiles[File]) +
                            ": is not a regular file; it was not read\n"};
}

std::vector<RefusedFiles> specialFileCases()
{
    // A folder in place of each of the four files; these cases run on every platform.
    std::vector<RefusedFiles> cases{
        specialFileCase<0, SpecialFile::folder>("GameSaveAFolder"),
        specialFileCase<1, SpecialFile::folder>("KeysAFolder"),
        specialFileCase<2, SpecialFile::folder>("TeamsAFolder"),
        specialFileCase<3, SpecialFile::folder>("EventLogAFolder"),
    };
#ifndef _WIN32
    // Fifos and endless devices are made only outside Windows.
    for (RefusedFiles c :
         {specialFileCase<0, SpecialFile::fifo>("GameSaveAFifo"), specialFileCase<1, SpecialFile::fifo>("KeysAFifo"),
          specialFileCase<2, SpecialFile::fifo>("TeamsAFifo"), specialFileCase<3, SpecialFile::fifo>("EventLogAFifo"),
          specialFileCase<0, SpecialFile::endlessDevice>("GameSaveEndless"),
          specialFileCase<1, SpecialFile::endlessDevice>("KeysEndless"),
          specialFileCase<2, SpecialFile::endlessDevice>("TeamsEndless"),
          specialFileCase<3, SpecialFile::endlessDevice>("EventLogEndless")})
        cases.push_back(c);
#endif
    return cases;
}

// Missing files, files one byte too short, and event log headers naming teams outside TEAMS.DB;
// every case stops with exit status 1.
INSTANTIATE_TEST_SUITE_P(
    GameSheet, RefusedFilesTest,
    ::testing::Values(
        RefusedFiles{"MissingGameSave", [](League&, const auto& data) { removeFile(data, "GAME.SAV"); },
                     "Could not open GAME.SAV\nKEY.DB opened successfully\nTEAMS.DB opened successfully\n"
                     "GSUMMARY.DB opened successfully\n",
                     missingInDataFolder("gamesheet", "GAME.SAV")},
        RefusedFiles{"MissingKeys", [](League&, const auto& data) { removeFile(data, "KEY.DB"); },
                     "GAME.SAV opened successfully\nCould not open specified file2\nTEAMS.DB opened successfully\n"
                     "GSUMMARY.DB opened successfully\n",
                     missingInDataFolder("gamesheet", "KEY.DB")},
        RefusedFiles{"MissingKeysAndEventLog",
                     [](League&, const auto& data) {
                         // Two missing files give two failure lines and two error messages, in
                         // load order.
                         removeFile(data, "KEY.DB");
                         removeFile(data, "GSUMMARY.DB");
                     },
                     "GAME.SAV opened successfully\nCould not open specified file2\nTEAMS.DB opened successfully\n"
                     "Could not open GSUMMARY.DB\n",
                     missingInDataFolder("gamesheet", "KEY.DB") + missingInDataFolder("gamesheet", "GSUMMARY.DB")},
        RefusedFiles{"MissingTeams", [](League&, const auto& data) { removeFile(data, "TEAMS.DB"); },
                     "GAME.SAV opened successfully\nKEY.DB opened successfully\nCould not open TEAMS.DB\n"
                     "GSUMMARY.DB opened successfully\n",
                     missingInDataFolder("gamesheet", "TEAMS.DB")},
        RefusedFiles{"MissingEventLog", [](League&, const auto& data) { removeFile(data, "GSUMMARY.DB"); },
                     "GAME.SAV opened successfully\nKEY.DB opened successfully\nTEAMS.DB opened successfully\n"
                     "Could not open GSUMMARY.DB\n",
                     missingInDataFolder("gamesheet", "GSUMMARY.DB")},
        RefusedFiles{"AllMissing",
                     [](League&, const auto& data) {
                         // With every file gone, GAME.SAV's message differs from the other three,
                         // which use notFoundEither.
                         for (const char* name : {"GAME.SAV", "KEY.DB", "TEAMS.DB", "GSUMMARY.DB"})
                             removeFile(data, name);
                     },
                     "Could not open GAME.SAV\nCould not open specified file2\nCould not open TEAMS.DB\n"
                     "Could not open GSUMMARY.DB\n",
                     notInDataFolder("gamesheet", "GAME.SAV") + notFoundEither("gamesheet", "KEY.DB") +
                         notFoundEither("gamesheet", "TEAMS.DB") + notFoundEither("gamesheet", "GSUMMARY.DB")},
        RefusedFiles{
            "ShortGameSave",
            [](League& league, const auto& data) { writeBytes(data / "GAME.SAV", league.game.resize(3771).bytes()); },
            gamesheetLoadLines,
            "gamesheet: GAME.SAV: the file is 3771 bytes long; the box score needs at least 3772\n"},
        RefusedFiles{
            "ShortTeams",
            [](League& league, const auto& data) { writeBytes(data / "TEAMS.DB", league.teams.resize(19343).bytes()); },
            gamesheetLoadLines,
            "gamesheet: TEAMS.DB: the file is 19343 bytes long; the box score needs at least 19344\n"},
        RefusedFiles{"ShortGameSaveAndTeams",
                     [](League& league, const auto& data) {
                         // Both short files are reported, so the size checks all run before the
                         // program stops.
                         writeBytes(data / "GAME.SAV", Bytes{});
                         writeBytes(data / "TEAMS.DB", league.teams.resize(744).bytes());
                     },
                     gamesheetLoadLines,
                     "gamesheet: GAME.SAV: the file is 0 bytes long; the box score needs at least 3772\n"
                     "gamesheet: TEAMS.DB: the file is 744 bytes long; the box score needs at least 19344\n"},
        RefusedFiles{
            "EventLogWithoutTeamIndexes",
            [](League& league, const auto& data) { writeBytes(data / "GSUMMARY.DB", league.events.resize(4).bytes()); },
            gamesheetLoadLines,
            "gamesheet: GSUMMARY.DB: the file is 4 bytes long; the header with the team indexes needs at least 5\n"},
        RefusedFiles{"HomeTeamIndexBeyondTheLeague",
                     [](League& league, const auto& data) {
                         // Byte 3 holds the home team index; 26 is one past the last team.
                         writeBytes(data / "GSUMMARY.DB", league.events.headerByte(3, 26).bytes());
                     },
                     gamesheetLoadLines,
                     "gamesheet: GSUMMARY.DB: home team index 26 names no team (TEAMS.DB holds teams 0 to 25)\n"},
        RefusedFiles{"VisitorTeamIndexBeyondTheLeague",
                     [](League& league, const auto& data) {
                         // Byte 4 holds the visitor team index.
                         writeBytes(data / "GSUMMARY.DB", league.events.headerByte(4, 255).bytes());
                     },
                     gamesheetLoadLines,
                     "gamesheet: GSUMMARY.DB: visitor team index 255 names no team (TEAMS.DB holds teams 0 to "
                     "25)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Built by a function because the fifo and device cases depend on the platform.
INSTANTIATE_TEST_SUITE_P(SpecialFiles, RefusedFilesTest, ::testing::ValuesIn(specialFileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSheetRunTest, NameRunningPastKeysIsReportedAndTheRestWritten)
{
    League league = fullGame();
    // KEY.DB ends before 41000, and visitor slot 1's record starts 10 bytes
    // before its end: the number byte and first name are there, the last name
    // is not. Slot 2 is empty and ends the visitor's list.
    league.keys.resize(41000);
    // Emptying slot 2 ends the visitor's list, so only slot 1's broken record is read and
    // reported.
    league.teams.slot(visitorTeam, 2, emptySlot);
    const std::size_t nearEnd = league.keys.size() - 10;
    // The offset must fit in the slot's 16 bits; 40990 does.
    league.teams.slot(visitorTeam, 1, static_cast<std::uint16_t>(nearEnd));
    const RunResult result = run(league, "g77 r3\n");
    EXPECT_EQ(result.out, gamesheetConsole);
    EXPECT_EQ(result.err, "gamesheet: KEY.DB: team 7 slot 1: the name record at key offset " + std::to_string(nearEnd) +
                              " runs past the end of the file (" + std::to_string(league.keys.size()) +
                              " bytes); the player's line is left out\n");
    // The box score is still written, but the run ends with status 1.
    EXPECT_EQ(result.exitStatus, 1);
    std::string expected = fullBoxScore;
    const std::string visitorLines = "VI\0:12:V1 One:0:0:0:-2:0:0:0:255\nVI\0:4:At Limit:1:1:1:1:1:1:1:1\n"s;
    // Both visitor player lines go: V1 One because its record is cut off, At Limit because slot 2
    // is now empty.
    expected.erase(expected.find(visitorLines), visitorLines.size());
    EXPECT_EQ(dataFile("gamestats.txt"), expected);
}

TEST_F(GameSheetRunTest, GoalieKeyOffsetBeyondKeysIsReported)
{
    League league = fullGame();
    league.teams.goalie(homeTeam, 0, 40000); // KEY.DB ends soon after 41000's record
    league.keys.resize(30000);
    // Otherwise slot 2 would point at 41000, beyond the resized file, and add a second error.
    league.teams.slot(visitorTeam, 2, emptySlot);
    const RunResult result = run(league, "g77 r3\n");
    EXPECT_EQ(result.err, "gamesheet: KEY.DB: team 2 goalie 0: the name record at key offset 40000 runs past the "
                          "end of the file (30000 bytes); the player's line is left out\n");
    EXPECT_EQ(result.exitStatus, 1);
    const std::string boxScore = dataFile("gamestats.txt");
    // The broken home goalie is dropped and the next goalie becomes the first line under GOALIES.
    EXPECT_NE(boxScore.find("GOALIES\nHOM:1:Backup : 3:0:1\n"), std::string::npos) << boxScore;
}

TEST_F(GameSheetRunTest, BoxScoreNameThatIsNoFileIsReported)
{
    // A folder named gamestats.txt takes the box score's place.
    std::filesystem::create_directory(folder.data() / "gamestats.txt");
    const RunResult result = run(fullGame(), "g77 r3\n");
    EXPECT_EQ(result.out, gamesheetConsole);
    EXPECT_EQ(result.err, "gamesheet: gamestats.txt: is not a regular file; the box score is lost\n");
    EXPECT_EQ(result.exitStatus, 1);
    // The summary is still written although the box score is lost, and the folder stays in place.
    EXPECT_EQ(dataFile("gamesummarystats.txt"), "HOM:VI\0"s);
    EXPECT_TRUE(std::filesystem::is_directory(folder.data() / "gamestats.txt"));
}

// A write that fails midway (here: at a file size limit of 512 bytes, which
// the console and the short event summary stay under, and a game id longer
// than that) leaves the old box score whole; the event summary is still
// written.
TEST_F(GameSheetRunTest, BoxScoreThatCannotBeWrittenKeepsTheOldOne)
{
    SKIP_ON_WINDOWS("no file size limit");
    writeFile(folder.data() / "gamestats.txt", "the box score before");
    writeFile(folder.data() / "gamesummarystats.txt", "the summary before");
    // A 600-character game id makes the first line alone longer than the file size limit.
    const RunResult result = run(fullGame(), std::string(600, 'g') + " r3\n", "ulimit -f 1");
    EXPECT_EQ(result.out, gamesheetConsole);
    EXPECT_EQ(result.err, "gamesheet: gamestats.txt: could not be written whole; it was left as it was: " +
                              reason(std::errc::file_too_large) + "\n");
    EXPECT_EQ(result.exitStatus, 1);
    // The old box score stays as it was, not cut short or partly replaced.
    EXPECT_EQ(dataFile("gamestats.txt"), "the box score before");
    EXPECT_EQ(dataFile("gamesummarystats.txt"), "HOM:VI\0"s);
    // Only the four database files and the two reports remain; no other file is left in the folder
    // after the failed write.
    EXPECT_EQ(folder.dataFiles(), (std::vector<std::string>{"GAME.SAV", "GSUMMARY.DB", "KEY.DB", "TEAMS.DB",
                                                            "gamestats.txt", "gamesummarystats.txt"}));
}

} // namespace
