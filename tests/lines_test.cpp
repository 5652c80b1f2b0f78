// lineexport and lineimport run for real on fixture TEAMS.DB files.

#include "expected.h"
#include "sampleleague/leaguebuilder.h"
#include "lines/linesformat.h"
#include "programrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <chrono>
#include <cstdlib>
#include <thread>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

using namespace std::string_literals;
using namespace sampleleague;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Status lines that a lines program prints on standard output after opening TEAMS.DB for reading
// and then for writing.
const std::string& readLine = linesReadLine;
const std::string& writeLine = linesWriteLine;
// A run that reads TEAMS.DB and then writes it back prints both lines in this order.
const std::string bothStatusLines = readLine + writeLine;
// The standard-error line of an import whose values all match TEAMS.DB already.
const std::string noChange = "lineimport: No team's lines changed.\n";

// Always three characters, zero-padded: team 7 gives "T07" and team 12 gives "T12", which is why
// the edits below replace exactly three bytes at the start of a line.
std::string abbreviationOf(int team) { return "T" + std::string(team < 10 ? "0" : "") + std::to_string(team); }

// 26 teams: team 0's lines block is all zero, team 1's holds 255s, team 2's
// abbreviation holds a NUL byte; bytes beyond the 26th record and bytes the
// programs never read carry values of their own.
TeamsFile linesLeague()
{
    // Team t's byte i is (t * 7 + i * 13) % 256: team 1's byte 2 is (7 + 26) % 256 = 33, and team
    // 0's bytes are all forced to zero.
    TeamsFile teams;
    for (int team = 0; team < 26; ++team) {
        teams.abbreviation(team, abbreviationOf(team));
        std::array<std::uint8_t, 48> block{};
        for (std::size_t i = 0; i < block.size(); ++i)
            block.at(i) = team == 0 ? 0 : static_cast<std::uint8_t>((team * 7 + i * 13) % 256);
        if (team == 1)
            block.at(0) = block.at(47) = 255;
        teams.linesBlock(team, block);
        // Bytes outside the lines block are set to LF, CR and Ctrl-Z, so any write-back that
        // changed bytes it never read, or that passed through text-mode translation, would alter
        // TEAMS.DB.
        teams.unreadByte(team, 40, 0x0A).unreadByte(team, 600, 0x0D).unreadByte(team, 601, 0x1A);
    }
    // Without the s suffix the literal would stop at its NUL and store only "A".
    teams.abbreviation(2, "A\0C"s);
    // Trailing bytes past the 26 records, which a write-back must keep.
    teams.appendBytes({0x0D, 0x0A, 0x1A, 0xFF, 0x00, 0x42});
    return teams;
}

// One export line: the abbreviation, a colon, then the 48 lines-block bytes of the record at 744 *
// team + 188, each in decimal and followed by a colon.
std::string exportLine(const std::string& abbreviation, const TeamsFile& teams, int team)
{
    std::string line = abbreviation + ":";
    for (std::size_t i = 0; i < 48; ++i)
        line += std::to_string(teams.bytes().at(744 * team + 188 + i)) + ":";
    return line + "\n";
}

// Each test gets its own temporary data folder; both programs receive "\n" on standard input, the
// key press for the wait the programs make before ending.
class LinesRunTest : public ::testing::Test {
protected:
    void writeTeams(const TeamsFile& teams) { writeBytes(folder.data() / "TEAMS.DB", teams.bytes()); }
    std::string teamsFile() const { return readFile(folder.data() / "TEAMS.DB"); }
    std::string dataFile(const char* name) const { return readTextFile(folder.data() / name); }
    // Turns the expected bytes into a string so they compare directly with readFile's result.
    static std::string asText(const TeamsFile& teams) { return {teams.bytes().begin(), teams.bytes().end()}; }

    RunResult runExport(const std::string& setup = "") { return runProgram(LINEEXPORT_PROGRAM, folder, "\n", setup); }
    RunResult runImport(const std::string& setup = "", const std::vector<std::string>& arguments = {})
    {
        return runProgram(LINEIMPORT_PROGRAM, folder, "\n", setup, "", arguments);
    }

    TempFolder folder;
};

TEST_F(LinesRunTest, ExportWritesEveryTeamAndPutsTeamsBackUnchanged)
{
    const TeamsFile teams = linesLeague();
    writeTeams(teams);
    std::string zeroLine = "T00:";
    for (int i = 0; i < 48; ++i)
        zeroLine += "0:";
    zeroLine += "\n";
    // "T00:" is 4 characters, 48 values of "0:" are 96, and the line end is 1: 101 in all.
    ASSERT_EQ(zeroLine.size(), 101u);
    std::string expected = zeroLine;
    // Team 1's value i is (7 + 13 * i) % 256, so 20, 33, 46 and so on, wrapping after 254 to 11;
    // its first and last bytes were forced to 255.
    expected += "T01:255:20:33:46:59:72:85:98:111:124:137:150:163:176:189:202:215:228:241:254:11:24:37:50:63:76:89:"
                "102:115:128:141:154:167:180:193:206:219:232:245:2:15:28:41:54:67:80:93:255:\n";
    expected += exportLine("A\0C"s, teams, 2);
    for (int team = 3; team < 26; ++team)
        expected += exportLine(abbreviationOf(team), teams, team);

    // A second export overwrites exportlines.txt with identical text; the list of files proves
    // that no backup or temporary file is left behind.
    for (int time = 0; time < 2; ++time) { // two runs in a row write the same
        const RunResult result = runExport();
        EXPECT_EQ(result.out, bothStatusLines);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(dataFile("exportlines.txt"), expected);
        EXPECT_EQ(teamsFile(), asText(teams));
        EXPECT_EQ(folder.dataFiles(), (std::vector<std::string>{"TEAMS.DB", "exportlines.txt"}));
    }
}

TEST_F(LinesRunTest, UnchangedExportImportsBackByteForByte)
{
    const TeamsFile teams = linesLeague();
    writeTeams(teams);
    ASSERT_EQ(runExport().exitStatus, 0);
    const std::string exported = dataFile("exportlines.txt");
    std::string withCrLf;
    // The same text with CRLF line ends, as an editor on Windows would save it; both versions must
    // read as an unchanged league.
    for (char c : exported)
        withCrLf += c == '\n' ? "\r\n" : std::string(1, c);
    for (const std::string& text : {exported, withCrLf}) {
        writeFile(folder.data() / "importlines.txt", text);
        const RunResult result = runImport();
        EXPECT_EQ(result.out, bothStatusLines);
        EXPECT_EQ(result.err, noChange);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(teamsFile(), asText(teams));
    }
    // An import that changes nothing keeps no backup.
    EXPECT_EQ(folder.dataFiles(), (std::vector<std::string>{"TEAMS.DB", "exportlines.txt", "importlines.txt"}));
}

// Abbreviations whose bytes are line ends, a Ctrl-Z (the end of a text file
// to Windows' text mode) or a byte-order mark stay one cell: an unedited
// export of them imports back byte for byte, as Linux and Windows write it.
TEST_F(LinesRunTest, AbbreviationsOfAnyBytesRoundTrip)
{
    // Each inner list is one league's abbreviation overrides of line-end, Ctrl-Z and
    // byte-order-mark bytes; the first override names the case in the trace.
    const std::vector<std::vector<std::pair<int, std::string>>> leagues{
        {{0, "\r\nX"}, {7, "A\nB"}, {12, "\r\r\r"}, {25, "Z\r\n"}, {3, "\x1A\x1A\x1A"}, {9, "Q\x1AQ"}},
        {{0, "\xFF\xFE"
             "A"},
         {5, "A\x1A\n"},
         {6, "\n\x1A:"}},
        {{0, "\xFE\xFF\r"}},
        {{0, "\xEF\xBB\xBF"}, {25, "\x1A\r\n"}},
        // Written on Windows as FF FE CR LF: no UTF-16 byte-order mark.
        {{0, "\xFF\xFE\n"}},
    };
    for (const auto& abbreviations : leagues) {
        TeamsFile teams = linesLeague();
        for (const auto& [team, abbreviation] : abbreviations)
            teams.abbreviation(team, abbreviation);
        SCOPED_TRACE(abbreviations.front().second);
        writeTeams(teams);
        ASSERT_EQ(runExport().exitStatus, 0);
        // Copied with readFile, byte for byte and without text-mode translation, so the import
        // sees exactly what the export wrote.
        writeFile(folder.data() / "importlines.txt", readFile(folder.data() / "exportlines.txt"));
        const RunResult result = runImport();
        EXPECT_EQ(result.out, bothStatusLines);
        EXPECT_EQ(result.err, noChange);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(teamsFile(), asText(teams));
    }
}

// Where line `line` (from 1) of a text starts, and where its first value does.
std::size_t lineStart(const std::string& text, int line)
{
    std::size_t start = 0;
    for (int i = 1; i < line; ++i)
        start = text.find('\n', start) + 1;
    return start;
}
// Four bytes in: a three-character abbreviation and its colon, so the offset lands on value 1 of
// that line.
std::size_t firstValue(const std::string& text, int line) { return lineStart(text, line) + 4; }

// An import text in the export's shape: every value field of team t holds
// `value(t, i)`, and `abbreviation(t)` stands first.
std::string importText(std::string (*value)(int, int))
{
    // 26 lines, one for each team in record order, each holding 48 values followed by colons,
    // exactly as the export writes them.
    std::string text;
    for (int team = 0; team < 26; ++team) {
        text += abbreviationOf(team) + ":";
        for (int i = 0; i < 48; ++i)
            text += value(team, i) + ":";
        text += "\n";
    }
    return text;
}

// Team 5's value index 0 is "5", and team 7's index 24 is "31"; the modulo keeps every value below
// 100.
std::string plainValue(int team, int i) { return std::to_string((team + i) % 100); }

TeamsFile withPlainValues(TeamsFile teams)
{
    // Stores the same numbers importText(plainValue) writes, so importing that text into this
    // league changes no byte.
    for (int team = 0; team < 26; ++team)
        for (int i = 0; i < 48; ++i)
            teams.linesBlockByte(team, static_cast<std::size_t>(i), static_cast<std::uint8_t>((team + i) % 100));
    return teams;
}

// The league with the values of importText(plainValue) already, and every
// line of that text marked as its own team.
TeamsFile plainLeague() { return withPlainValues(linesLeague()).abbreviation(2, "T02"); }

// What one field's text stores, and the warning it gets (after "value N: ").
struct FieldCase {
    // The field's text exactly as it stands between two colons.
    std::string text;
    // The lines-block byte that the text ends up as.
    std::uint8_t stored;
    // The warning's tail; empty where the text draws no warning.
    std::string warning;
};

// The stored byte is the low byte of the number, after the number is clamped to the int range: 300
// - 256 = 44, 2555 - 9 * 256 = 251, and -1 becomes 255. Leading and trailing white space and a
// leading '+' draw no warning. The 21 cases fit into team 5's first 21 fields.
const std::vector<FieldCase> fieldCases{
    {"300", 44, "\"300\" is stored as 44"},
    {"-1", 255, "\"-1\" is stored as 255"},
    {"256", 0, "\"256\" is stored as 0"},
    {"2555", 251, "\"2555\" is stored as 251"},
    {"", 0, "is empty; 0 is stored"},
    {"   12", 12, ""},
    {"\t\v\f 13 \t", 13, ""},
    {"14abc", 14, "\"14abc\" is read as 14; what follows its digits is not read"},
    {"1O", 1, "\"1O\" is read as 1; what follows its digits is not read"},
    {"1.5", 1, "\"1.5\" is read as 1; what follows its digits is not read"},
    {"0x10", 0, "\"0x10\" is read as 0; what follows its digits is not read"},
    {"7 8", 7, "\"7 8\" is read as 7; what follows its digits is not read"},
    {"+15", 15, ""},
    {"- 5", 0, "\"- 5\" holds no number; 0 is stored"},
    {"--5", 0, "\"--5\" holds no number; 0 is stored"},
    {"O3", 0, "\"O3\" holds no number; 0 is stored"},
    {"abc", 0, "\"abc\" holds no number; 0 is stored"},
    {"2147483647", 255, "\"2147483647\" is stored as 255"},
    {"-2147483648", 0, "\"-2147483648\" is stored as 0"},
    {"99999999999999999999", 255, "\"99999999999999999999\" is stored as 255"}, // counts as 2147483647
    {"-99999999999999999999", 0, "\"-99999999999999999999\" is stored as 0"}, // and -2147483648
};

TEST_F(LinesRunTest, EachFieldStoresTheLowByteOfItsNumber)
{
    const TeamsFile teams = linesLeague();
    writeTeams(teams);
    // Team 5 carries the cases in its first value fields; team 0's line
    // names another team, which changes nothing.
    std::string text = importText([](int team, int i) {
        // Team 5's first 21 values carry the case texts, one each; every other field holds its
        // plain value.
        if (team == 5 && i < static_cast<int>(fieldCases.size()))
            return fieldCases.at(static_cast<std::size_t>(i)).text;
        return plainValue(team, i);
    });
    text.replace(0, 3, "T09");
    writeFile(folder.data() / "importlines.txt", text);

    // Every team takes the plain values, except team 5's first fields, which take the stored bytes
    // of the cases.
    TeamsFile expected = withPlainValues(teams);
    for (std::size_t i = 0; i < fieldCases.size(); ++i)
        expected.linesBlockByte(5, i, fieldCases.at(i).stored);
    // --quiet suppresses both the warnings (the T09 mismatch and the slips in team 5) and the
    // report of changes, so standard error stays empty.
    const RunResult result = runImport("", {"--quiet"});
    EXPECT_EQ(result.out, bothStatusLines);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(teamsFile(), asText(expected));
}

// Each value text as the import reads it, and the one warning it gets: the
// byte stored is the format's, the warning only says what looks like a slip.
TEST(LinesFormat, EachValueTextIsReadAndWarnedAbout)
{
    // The league's abbreviations and blocks, read from the plain league's bytes rather than from a
    // file.
    const lines::LeagueLines teams = lines::leagueLinesOf(leaguedb::FileBuffer(plainLeague().bytes()));
    for (const FieldCase& c : fieldCases) {
        SCOPED_TRACE(c.text);
        const std::string text = importText([](int, int i) { return plainValue(5, i); });
        std::string edited = text;
        const std::size_t first = lineStart(edited, 6) + 4; // team 5's value 1
        // Replaces only the text of value 1, up to its colon, and leaves the colon in place.
        edited.replace(first, edited.find(':', first) - first, c.text);
        const lines::LinesReading fields = lines::readLinesText(edited, teams);
        EXPECT_EQ(fields.fault, "");
        // The reader keeps the full number; masking it with 0xFF gives the byte that would be
        // stored.
        EXPECT_EQ(static_cast<std::uint8_t>(fields.values.at(5).at(0) & 0xFF), c.stored);
        EXPECT_EQ(fields.warnings, c.warning.empty()
                                       ? std::vector<std::string>{}
                                       : std::vector<std::string>{"line 6, team T05, value 1: " + c.warning});
    }
    // Out-of-range text clamps to the int limits; the minimum is written as -2147483647 - 1
    // because 2147483648 is not an int literal.
    EXPECT_EQ(lines::fieldValue("99999999999"), 2147483647);
    EXPECT_EQ(lines::fieldValue("-2147483649"), -2147483647 - 1);
    // A leading newline counts as white space, and the trailing 'x' stops the digits.
    EXPECT_EQ(lines::fieldValue("\n-42x"), -42);
}

// Shapes of the whole text that the import reads as the operator sees them:
// every value lands where it stands, with the warnings given.
struct TextCase {
    const char* name;
    // Turns the plain import text into the shape under test.
    std::string (*edit)(std::string text);
    // The warnings expected, in order, each without its "lineimport: importlines.txt: warning: "
    // prefix.
    std::vector<std::string> warnings;
};

// Lets gtest print a case by its name.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ImportTextTest : public LinesRunTest, public ::testing::WithParamInterface<TextCase> {};

// TEAMS.DB holds the values of the text already: a shape read rightly
// changes nothing, one read wrongly would.
TEST_P(ImportTextTest, EveryValueLandsWhereItStands)
{
    // TEAMS.DB already holds the plain values, so a text read correctly imports as "no change",
    // while any value that lands in the wrong place would change a byte.
    const TeamsFile teams = plainLeague();
    writeTeams(teams);
    writeFile(folder.data() / "importlines.txt", GetParam().edit(importText(plainValue)));
    std::string warnings;
    for (const std::string& warning : GetParam().warnings)
        warnings += "lineimport: importlines.txt: warning: " + warning + "\n";
    const RunResult result = runImport();
    EXPECT_EQ(result.out, bothStatusLines);
    EXPECT_EQ(result.err, warnings + noChange);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(teamsFile(), asText(teams));
}

// Each name becomes the test name. Values are read by line position; blank lines, lone CRs, form
// feeds, vertical tabs, wrapped lines, notes after the last colon and a closing Ctrl-Z all leave
// every value in its place. A line marked as another team is still read by its position, with a
// warning.
INSTANTIATE_TEST_SUITE_P(
    LinesImport, ImportTextTest,
    ::testing::Values(
        TextCase{"LinesAfterTheLastChangeNothing",
                 [](std::string text) { return text + "T99:1:2:3:\nmore text\n"; },
                 {"line 27 is not read; check that no line was duplicated"}},
        TextCase{"DuplicatedLastLine",
                 [](std::string text) { return text + text.substr(lineStart(text, 26)); },
                 {"line 27 is not read; check that no line was duplicated"}},
        TextCase{"NoFinalLineEnd", [](std::string text) { return text.substr(0, text.size() - 1); }, {}},
        TextCase{"LastValueWithoutItsColon", [](std::string text) { return text.substr(0, text.size() - 2); }, {}},
        TextCase{"LoneCarriageReturns",
                 [](std::string text) {
                     // Every LF becomes a lone CR, so the text has no LF at all.
                     std::replace(text.begin(), text.end(), '\n', '\r');
                     return text;
                 },
                 {}},
        TextCase{"BlankLinesBetweenTeams",
                 [](std::string text) {
                     // Blank lines and a line of only spaces and a tab go before T05's line, and
                     // an empty CRLF line goes before T20's.
                     text.insert(text.find("\nT05:"), "\n\n  \t\n");
                     return text.insert(text.find("\nT20:"), "\r\n");
                 },
                 {}},
        TextCase{"LastValueFollowedByALineEndInsteadOfItsColon",
                 [](std::string text) { return text.substr(0, text.size() - 2) + "\r\n\n "; },
                 {}},
        TextCase{"NoteAfterTheLastColonOfLine3",
                 [](std::string text) { return text.insert(lineStart(text, 4) - 1, " keep this line"); },
                 {}},
        TextCase{"NoteAfterTheLastColonOfLine26",
                 [](std::string text) { return text.insert(text.size() - 1, " last"); },
                 {}},
        TextCase{
            "CtrlZAfterTheLastColon", [](std::string text) { return text.substr(0, text.size() - 1) + "\x1A"; }, {}},
        TextCase{"LineWrappedAfterAColon",
                 [](std::string text) {
                     std::size_t at = lineStart(text, 4);
                     for (int colon = 0; colon < 5; ++colon)
                         at = text.find(':', at) + 1;
                     return text.insert(at, "\r\n");
                 },
                 {}},
        TextCase{"CarriageReturnInAValue", [](std::string text) { return text.insert(firstValue(text, 3), "\r"); }, {}},
        TextCase{"FormFeedAndVerticalTabForLineEnds",
                 [](std::string text) {
                     text.at(lineStart(text, 5) - 1) = '\f';
                     text.at(lineStart(text, 9) - 1) = '\v';
                     return text;
                 },
                 {}},
        TextCase{"TwoTeamsJoinedTheSecondMarkedAsItself",
                 [](std::string text) { return text.erase(lineStart(text, 6) - 1, 1); },
                 {}},
        TextCase{"LinesWithoutLineEndsAllMarkedAsThemselves",
                 [](std::string text) {
                     // With every LF removed, the 26 lines run together; each team's abbreviation
                     // still stands at its own start.
                     text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
                     return text;
                 },
                 {}},
        // One line without the export's last ":" reads as a table row.
        TextCase{
            "LineThatLostItsFinalColon", [](std::string text) { return text.erase(lineStart(text, 11) - 2, 1); }, {}},
        TextCase{"LineCopiedToAnotherTeamsPlace",
                 [](std::string text) { return text.replace(lineStart(text, 3), 3, "T07"); },
                 {"line 3 is marked \"T07\" but is read for team 3, T02"}}),
    [](const auto& info) { return std::string(info.param.name); });

// What an import tells on standard error, its exit status unchanged: its
// warnings (ten at most), then what it changed and where the TEAMS.DB it
// replaced was kept; -q tells neither.
TEST_F(LinesRunTest, ImportTellsItsWarningsAndWhatChanged)
{
    writeTeams(plainLeague());
    // The backup that the last run made: the one name that was not there before.
    std::set<std::string> known;
    // Lists backups/ and returns the one name that no earlier call has seen; because known
    // persists between calls, a later call finds only the backup made since.
    const auto backupName = [this, &known] {
        std::string made;
        for (const auto& entry : fs::directory_iterator(folder.data() / "backups"))
            if (known.insert(entry.path().filename().string()).second)
                made = entry.path().filename().string();
        return shown("backups/") + made;
    };
    // Twelve slips on line 6: team 5's values 1 to 12, which hold 5 to 16, emptied of their numbers.
    std::string text = importText(plainValue);
    for (int value = 1; value <= 12; ++value) {
        std::size_t at = lineStart(text, 6);
        for (int colon = 0; colon < value; ++colon)
            at = text.find(':', at) + 1;
        text.replace(at, text.find(':', at) - at, "x");
    }
    writeFile(folder.data() / "importlines.txt", text);
    std::string warnings;
    // Only ten warnings are printed; the other two are counted in "and 2 more".
    for (int value = 1; value <= 10; ++value)
        warnings += "lineimport: importlines.txt: warning: line 6, team T05, value " + std::to_string(value) +
                    ": \"x\" holds no number; 0 is stored\n";
    warnings += "lineimport: importlines.txt: warning: and 2 more\n";
    std::string changes;
    // The report lists each changed value as old -> new: value 1 went from 5 to 0.
    for (int value = 1; value <= 12; ++value)
        changes += (value == 1 ? "" : ", ") + std::string("value ") + std::to_string(value) + ": " +
                   std::to_string(value + 4) + " -> 0";

    RunResult result = runImport();
    EXPECT_EQ(result.out, bothStatusLines);
    EXPECT_EQ(result.err, warnings + "lineimport: 12 values of 1 team changed; the TEAMS.DB they replaced is kept as " +
                              backupName() + ":\n  T05: " + changes + "\n");
    EXPECT_EQ(result.exitStatus, 0);

    // TEAMS.DB now holds the zeros, so the same text changes nothing, yet its twelve warnings
    // still appear.
    result = runImport(); // the same again: nothing changes
    EXPECT_EQ(result.err, warnings + noChange);
    EXPECT_EQ(result.exitStatus, 0);
    for (const char* quiet : {"-q", "--quiet"}) {
        result = runImport("", {quiet});
        EXPECT_EQ(result.out, bothStatusLines);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.exitStatus, 0);
    }

    // 25 changes of team 7 and one of team 9: the first 20 are listed.
    writeTeams(plainLeague());
    // Team 7's first 25 values become 99; value v held v + 6, so value 1 was 7.
    text = importText([](int team, int i) { return team == 7 && i < 25 ? std::string("99") : plainValue(team, i); });
    text.replace(firstValue(text, 10), 1, "7"); // team 9's value 1: 9 -> 7
    writeFile(folder.data() / "importlines.txt", text);
    result = runImport();
    changes.clear();
    // Listing stops after 20 values: the 5 remaining changes of team 7 and the 1 of team 9 make
    // "and 6 more".
    for (int value = 1; value <= 20; ++value)
        changes += (value == 1 ? "" : ", ") + std::string("value ") + std::to_string(value) + ": " +
                   std::to_string(value + 6) + " -> 99";
    EXPECT_EQ(result.err, "lineimport: 26 values of 2 teams changed; the TEAMS.DB they replaced is kept as " +
                              backupName() + ":\n  T07: " + changes + "\n  and 6 more\n");
    EXPECT_EQ(result.exitStatus, 0);
}

// The lines as a table in an 80-column console: no file written, no lock
// taken, no wait.
TEST_F(LinesRunTest, TableShowsEveryTeamsLines)
{
    const TeamsFile teams = linesLeague();
    writeTeams(teams);
#ifndef _WIN32
    // Another lines program holds the lock: the table does not wait for it.
    const int held = ::open((folder.data() / "TEAMS.DB").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
#endif
    const RunResult result = runWithArguments(LINEEXPORT_PROGRAM, folder, "", {"--table"});
#ifndef _WIN32
    ::close(held);
#endif
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(folder.dataFiles(), std::vector<std::string>{"TEAMS.DB"});
    EXPECT_EQ(teamsFile(), asText(teams));

    std::vector<std::string> rows;
    std::istringstream lines(result.out);
    for (std::string row; std::getline(lines, row);)
        rows.push_back(row);
    // 1 + 3 * 28 + 2 = 87 rows: rows 3 to 28 hold values 1 to 16, a blank row 29 and header rows
    // 30 and 31 come before the second block, and so on.
    ASSERT_EQ(rows.size(),
              1 + 3 * 28 + 2u); // the status line, three blocks of two header rows and 26 teams, two blank rows
    EXPECT_EQ(rows.at(0), "TEAMS.DB opened successfully for reading");
    EXPECT_EQ(rows.at(1), "Values 1 to 16");
    EXPECT_EQ(rows.at(2), "line team   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16");
    EXPECT_EQ(rows.at(3), "   1 T00   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0");
    EXPECT_EQ(rows.at(4), "   2 T01 255  20  33  46  59  72  85  98 111 124 137 150 163 176 189 202");
    EXPECT_EQ(rows.at(5).substr(0, 8), "   3 A.C"); // a byte the console cannot show
    EXPECT_EQ(rows.at(29), "");
    EXPECT_EQ(rows.at(30), "Values 17 to 32");
    EXPECT_EQ(rows.at(58), "");
    EXPECT_EQ(rows.at(59), "Values 33 to 48                           | 41 to 48: excluded skater slots");
    EXPECT_EQ(rows.at(60), "line team  33  34  35  36  37  38  39  40 |  41  42  43  44  45  46  47  48");
    EXPECT_EQ(rows.at(62), "   2 T01 167 180 193 206 219 232 245   2 |  15  28  41  54  67  80  93 255");
    // Every row fits into an 80-column console.
    for (const std::string& row : rows)
        EXPECT_LE(row.size(), 80u) << row;
}

// Files the lines programs refuse: TEAMS.DB is neither written nor replaced,
// no output is made, and the program still waits before it ends with status 1.
struct RefusedLines {
    const char* name;
    // The program to run: lineexport or lineimport.
    fs::path program;
    // Changes the data folder after TEAMS.DB and importlines.txt have been written.
    void (*prepare)(const fs::path& data);
    // Expected standard output.
    std::string console;
    // Expected standard error; inFolder is applied to it before the comparison.
    std::string errors;
};

void PrintTo(const RefusedLines& c, std::ostream* out) { *out << c.name; }

// Edits importlines.txt in the data folder.
void editImport(const fs::path& data, std::string (*edit)(std::string text))
{
    // Reads with readFile and writes back, so the edit sees the raw bytes.
    writeFile(data / "importlines.txt", edit(readFile(data / "importlines.txt")));
}

std::string structureError(const std::string& what)
{
    // The standard-error line for an import text whose structure is refused.
    return "lineimport: importlines.txt: " + what + "; TEAMS.DB was left unchanged\n";
}

class RefusedLinesTest : public LinesRunTest, public ::testing::WithParamInterface<RefusedLines> {};

// Which file a name stands for: a file replaced by a rename gets a new one.
// (Windows gives no such number here: 0.)
unsigned long long inodeOf(const fs::path& path)
{
#ifdef _WIN32
    (void)path;
    return 0;
#else
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
#endif
}

TEST_P(RefusedLinesTest, TeamsStaysAsItWas)
{
    writeTeams(linesLeague());
    writeFile(folder.data() / "importlines.txt", importText(plainValue));
    GetParam().prepare(folder.data());
    // Some cases remove TEAMS.DB or replace it with a special file; the checks of its content and
    // inode then apply only to a regular file.
    const bool hadTeams = fs::is_regular_file(folder.data() / "TEAMS.DB");
    const std::string before = hadTeams ? teamsFile() : "";
    const auto inode = inodeOf(folder.data() / "TEAMS.DB");
    const auto filesBefore = folder.dataFiles();

    const RunResult result = runProgram(GetParam().program, folder, "\n", "", runTimeLimit);
    EXPECT_EQ(result.out, GetParam().console);
    EXPECT_EQ(result.err, inFolder(GetParam().errors, folder.data()));
    EXPECT_EQ(result.exitStatus, 1);
    // No backup, export file or temporary file was made, and none was removed.
    EXPECT_EQ(folder.dataFiles(), filesBefore);
    if (hadTeams) {
        EXPECT_EQ(teamsFile(), before);
        EXPECT_EQ(inodeOf(folder.data() / "TEAMS.DB"), inode) << "TEAMS.DB was rewritten";
    }
}

// Refused structures name the line at fault; a line whose count of values is wrong is never
// realigned into the lines of later teams.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedLinesTest,
    ::
        testing::
            Values(
                RefusedLines{"ExportWithoutTeams", LINEEXPORT_PROGRAM,
                             [](const fs::path& data) { fs::remove(data / "TEAMS.DB"); },
                             "Could not open TEAMS.DB for reading\n", notInDataFolder("lineexport", "TEAMS.DB")},
                RefusedLines{"ImportWithoutTeams", LINEIMPORT_PROGRAM,
                             [](const fs::path& data) { fs::remove(data / "TEAMS.DB"); },
                             "Could not open TEAMS.DB for reading\n", notInDataFolder("lineimport", "TEAMS.DB")},
                RefusedLines{
                    "ExportOfShortTeams", LINEEXPORT_PROGRAM,
                    [](const fs::path& data) { fs::resize_file(data / "TEAMS.DB", 19343); }, readLine,
                    "lineexport: TEAMS.DB: the file is 19343 bytes long; the 26 team records need 19344; nothing "
                    "was changed\n"},
                RefusedLines{
                    "ImportOfEmptyTeams", LINEIMPORT_PROGRAM,
                    [](const fs::path& data) { fs::resize_file(data / "TEAMS.DB", 0); }, readLine,
                    "lineimport: TEAMS.DB: the file is 0 bytes long; the 26 team records need 19344; nothing was "
                    "changed\n"},
                RefusedLines{"ImportWithoutImportFile", LINEIMPORT_PROGRAM,
                             [](const fs::path& data) { fs::remove(data / "importlines.txt"); }, readLine,
                             "lineimport: importlines.txt: cannot be opened: " + notFoundReason() +
                                 "; TEAMS.DB was left unchanged\n"},
                RefusedLines{"ImportFileEndingAfter1000Fields", LINEIMPORT_PROGRAM,
                             [](const fs::path& data) {
                                 std::string text = readFile(data / "importlines.txt");
                                 std::size_t end = 0;
                                 for (int field = 0; field < 1000; ++field)
                                     end = text.find(':', end) + 1;
                                 writeFile(data / "importlines.txt", text.substr(0, end));
                             },
                             readLine, structureError("line 21 holds 19 values, not 48")},
                RefusedLines{"ImportFileOneFieldShort", LINEIMPORT_PROGRAM,
                             [](const fs::path& data) {
                                 std::string text = readFile(data / "importlines.txt");
                                 writeFile(data / "importlines.txt",
                                           text.substr(0, text.rfind(':', text.size() - 3) + 1));
                             },
                             readLine, structureError("line 26 holds 47 values, not 48")},
                // A last field of white space only is no field.
                RefusedLines{"ImportFileOneValueShortWithItsLineEnd", LINEIMPORT_PROGRAM,
                             [](const fs::path& data) {
                                 editImport(data, [](std::string text) {
                                     return text.substr(0, text.rfind(':', text.size() - 3) + 1) + "\n";
                                 });
                             },
                             readLine, structureError("line 26 holds 47 values, not 48")},
                RefusedLines{
                    "ImportFileCutAfterALine", LINEIMPORT_PROGRAM,
                    [](const fs::path& data) {
                        editImport(data, [](std::string text) { return text.substr(0, lineStart(text, 12)); });
                    },
                    readLine,
                    structureError("the file ends after the lines of 11 of the 26 teams (line 11 is the last)")},
                // One team a line: a slip is refused, never moved into the later teams.
                RefusedLines{"ImportLineMissingAValue", LINEIMPORT_PROGRAM,
                             [](const fs::path& data) {
                                 editImport(data, [](std::string text) {
                                     const std::size_t at = firstValue(text, 5);
                                     return text.erase(at, text.find(':', at) + 1 - at);
                                 });
                             },
                             readLine, structureError("line 5 holds 47 values, not 48")},
                RefusedLines{"ImportLineWithAValueAdded", LINEIMPORT_PROGRAM,
                             [](const fs::path& data) {
                                 editImport(data,
                                            [](std::string text) { return text.insert(firstValue(text, 4), "99:"); });
                             },
                             readLine,
                             structureError(
                                 "line 4 holds 49 values, not 48: \"50\" stands after value 48 (column AX); if this is "
                                 "a note, give it a word; if a cell was inserted, remove it")},
                RefusedLines{"ImportColonTypedIntoAValue", LINEIMPORT_PROGRAM,
                             [](const fs::path& data) {
                                 // Team 6's value 1 is "6"; a colon after it adds an empty field,
                                 // so the last value "53" (6 + 47) becomes the 49th value.
                                 editImport(data,
                                            [](std::string text) { return text.insert(firstValue(text, 7) + 1, ":"); });
                             },
                             readLine,
                             structureError(
                                 "line 7 holds 49 values, not 48: \"53\" stands after value 48 (column AX); if this is "
                                 "a note, give it a word; if a cell was inserted, remove it")},
                RefusedLines{"ImportValueDeletedOnTheLastLine", LINEIMPORT_PROGRAM,
                             [](const fs::path& data) {
                                 editImport(data, [](std::string text) {
                                     const std::size_t at = firstValue(text, 26);
                                     return text.erase(at, text.find(':', at) + 1 - at);
                                 });
                             },
                             readLine, structureError("line 26 holds 47 values, not 48")},
                RefusedLines{
                    "ImportValueAddedOnTheLastLine", LINEIMPORT_PROGRAM,
                    [](const fs::path& data) {
                        // Team 25's last value is 25 + 47 = 72, and the inserted "99" pushes it
                        // into the 49th place.
                        editImport(data, [](std::string text) { return text.insert(firstValue(text, 26), "99:"); });
                    },
                    readLine,
                    structureError(
                        "line 26 holds 49 values, not 48: \"72\" stands after value 48 (column AX); if this is "
                        "a note, give it a word; if a cell was inserted, remove it")},
                RefusedLines{
                    "ImportTwoLinesJoinedTheSecondMarkedAsAnotherTeam", LINEIMPORT_PROGRAM,
                    [](const fs::path& data) {
                        editImport(data, [](std::string text) {
                            text.replace(lineStart(text, 6), 3, "T09");
                            return text.erase(lineStart(text, 6) - 1, 1);
                        });
                    },
                    readLine,
                    structureError("line 5 holds the lines of two teams, and the second is marked \"T09\", not T05")},
                RefusedLines{
                    "ImportSavedAsUtf16LittleEndian", LINEIMPORT_PROGRAM,
                    [](const fs::path& data) { editImport(data, [](std::string text) { return "\xFF\xFE" + text; }); },
                    readLine,
                    structureError(
                        "is saved as UTF-16 (\"Unicode\") text; save it as ANSI or UTF-8 text and run again")},
                RefusedLines{
                    "ImportSavedAsUtf16BigEndian", LINEIMPORT_PROGRAM,
                    [](const fs::path& data) { editImport(data, [](std::string text) { return "\xFE\xFF" + text; }); },
                    readLine,
                    structureError(
                        "is saved as UTF-16 (\"Unicode\") text; save it as ANSI or UTF-8 text and run again")},
                RefusedLines{"ImportOfAnExportWithAColonInAnAbbreviation", LINEIMPORT_PROGRAM,
                             [](const fs::path& data) {
                                 editImport(
                                     data, [](std::string text) { return text.replace(lineStart(text, 4), 3, "A:C"); });
                             },
                             readLine,
                             structureError(
                                 "line 4 holds 49 values, not 48: \"50\" stands after value 48 (column AX); if this is "
                                 "a note, give it a word; if a cell was inserted, remove it")},
                RefusedLines{"ImportOfAnExportWithAColonInTheLastAbbreviation", LINEIMPORT_PROGRAM,
                             [](const fs::path& data) {
                                 editImport(data, [](std::string text) {
                                     return text.replace(lineStart(text, 26), 3, "Z:Z");
                                 });
                             },
                             readLine,
                             structureError("line 26 holds 49 values, not 48: \"72\" stands after value 48 (column "
                                            "AX); if this is "
                                            "a note, give it a word; if a cell was inserted, remove it")}),
    [](const auto& info) { return std::string(info.param.name); });

// Special files in place of TEAMS.DB and importlines.txt: never waited on or read.
template <SpecialFile Kind> void specialTeams(const fs::path& data) { makeSpecialFile(data / "TEAMS.DB", Kind); }

// Replaces importlines.txt with a special file of the given kind.
template <SpecialFile Kind> void specialImport(const fs::path& data)
{
    makeSpecialFile(data / "importlines.txt", Kind);
}

// Three refusals for each kind of special file: lineexport's TEAMS.DB, lineimport's TEAMS.DB and
// lineimport's import file; the names are filled in later.
template <SpecialFile Kind> std::vector<RefusedLines> specialLinesCases()
{
    const std::string notRegular = ": TEAMS.DB: is not a regular file; it was not read\n";
    return {RefusedLines{"", LINEEXPORT_PROGRAM, specialTeams<Kind>, "Could not open TEAMS.DB for reading\n",
                         "lineexport" + notRegular},
            RefusedLines{"", LINEIMPORT_PROGRAM, specialTeams<Kind>, "Could not open TEAMS.DB for reading\n",
                         "lineimport" + notRegular},
            RefusedLines{"", LINEIMPORT_PROGRAM, specialImport<Kind>, readLine,
                         "lineimport: importlines.txt: is not a regular file; TEAMS.DB was left unchanged\n"}};
}

std::vector<RefusedLines> specialFileCases()
{
    // Static, because each case keeps a const char* into these strings and gtest uses the cases
    // after this function returns; the order of names matches the order of cases: folder, FIFO,
    // endless device.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const char* kind : {"Folder", "Fifo", "Endless"})
            for (const char* what : {"ExportOfTeamsA", "ImportOfTeamsA", "ImportOfImportFileA"})
                all.push_back(std::string(what) + kind);
        return all;
    }();
    // On Windows only the three folder cases are made, and they take the first three names.
    std::vector<RefusedLines> cases = specialLinesCases<SpecialFile::folder>();
#ifndef _WIN32
    for (const auto& c : specialLinesCases<SpecialFile::fifo>())
        cases.push_back(c);
    for (const auto& c : specialLinesCases<SpecialFile::endlessDevice>())
        cases.push_back(c);
#endif
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i].name = names.at(i).c_str();
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SpecialFiles, RefusedLinesTest, ::testing::ValuesIn(specialFileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinesRunTest, WriteFailingMidwayLeavesTeamsAsItWas)
{
    SKIP_ON_WINDOWS("no file size limit");
    const TeamsFile teams = linesLeague();
    writeTeams(teams);
    writeFile(folder.data() / "importlines.txt", importText(plainValue));
    // A file size limit of 10 blocks (5 or 10 KiB) stops the 19,344-byte write midway.
    const RunResult result = runImport("ulimit -f 10", {"--quiet"});
    EXPECT_EQ(result.out, bothStatusLines);
    EXPECT_EQ(result.err, "lineimport: TEAMS.DB: the new content could not be written; the file was left as it was: " +
                              reason(std::errc::file_too_large) + "\n");
    EXPECT_EQ(result.exitStatus, 1);
    // A write that fails partway still leaves TEAMS.DB with its old bytes.
    EXPECT_EQ(teamsFile(), asText(teams));
    // No backup or temporary file is left behind.
    EXPECT_EQ(folder.dataFiles(), (std::vector<std::string>{"TEAMS.DB", "importlines.txt"}));
}

// A TEAMS.DB the running user may not write, or a folder where no new file
// may be made, is refused with the status line of a failed open for writing.
TEST_F(LinesRunTest, TeamsThatMayNotBeWrittenIsRefused)
{
    const TeamsFile teams = linesLeague();
    struct Case {
        const char* name;
        fs::perms teamsMode;
        fs::perms folderMode;
    };
#ifdef _WIN32
    // A read-only attribute refuses every user; Windows has none for folders.
    const std::string asUser;
    const std::vector<Case> cases{Case{"read-only TEAMS.DB", fs::perms(0444), fs::perms(0777)}};
#else
    // Root may write anything: the programs then run as an ordinary user.
    const std::string asUser = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (!asUser.empty() && ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "running as root without setpriv";
    const std::vector<Case> cases{Case{"read-only TEAMS.DB", fs::perms(0444), fs::perms(0777)},
                                  Case{"read-only folder", fs::perms(0666), fs::perms(0555)}};
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case left the folder read-only; it must be writable again before TEAMS.DB and
        // the import text can be rewritten.
        fs::permissions(folder.data(), fs::perms::all);
        writeTeams(teams);
        writeFile(folder.data() / "importlines.txt", importText(plainValue));
        fs::permissions(folder.data() / "TEAMS.DB", c.teamsMode);
        fs::permissions(folder.data(), c.folderMode);
        for (const char* program : {LINEIMPORT_PROGRAM, LINEEXPORT_PROGRAM}) {
            fs::remove(folder.data() / "exportlines.txt");
            const RunResult result = runProgram(program, folder, "\n", "", asUser);
            // lineexport also opens TEAMS.DB for writing, so both programs fail at the same step
            // and print the same lines.
            EXPECT_EQ(result.out, readLine + "Could not open TEAMS.DB for writing\n") << program;
            EXPECT_EQ(result.exitStatus, 1) << program;
            EXPECT_EQ(teamsFile(), asText(teams));
            // The console's line alone would mislead where the file itself is writable.
            if (c.folderMode != fs::perms(0777)) {
                EXPECT_NE(
                    result.err.find("TEAMS.DB: no new file can be made in its folder, so it cannot be replaced safely; "
                                    "nothing was changed: " +
                                    reason(std::errc::permission_denied) + "\n"),
                    std::string::npos)
                    << result.err;
            }
        }
        // Restores write access so that the next case and the folder's cleanup can change its
        // files.
        fs::permissions(folder.data(), fs::perms::all);
        fs::permissions(folder.data() / "TEAMS.DB", fs::perms(0666));
        for (const std::string& name : folder.dataFiles())
            EXPECT_TRUE(name == "TEAMS.DB" || name == "importlines.txt" || name == "exportlines.txt") << name;
    }
}

TEST_F(LinesRunTest, ReplacedTeamsKeepsItsPermissionBits)
{
    writeTeams(linesLeague());
    writeFile(folder.data() / "importlines.txt", importText(plainValue));
    fs::permissions(folder.data() / "TEAMS.DB", fs::perms(0640));
    // Compared as read back, since a platform may report other bits than 0640.
    const fs::perms before = fs::status(folder.data() / "TEAMS.DB").permissions(); // 0640 where POSIX
    ASSERT_EQ(runImport().exitStatus, 0);
    EXPECT_EQ(fs::status(folder.data() / "TEAMS.DB").permissions(), before);
    EXPECT_EQ(teamsFile(), asText(withPlainValues(linesLeague())));
}

TEST_F(LinesRunTest, ExportFileThatCannotBeWrittenIsReported)
{
    const TeamsFile teams = linesLeague();
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& data);
        std::string error;
    };
    for (const Case& c :
         {Case{"a folder in its place", [](const fs::path& data) { fs::create_directory(data / "exportlines.txt"); },
               "lineexport: exportlines.txt: is not a regular file; the lines were not exported\n"},
          Case{"a link to a device",
               [](const fs::path& data) { fs::create_symlink("/dev/full", data / "exportlines.txt"); },
               "lineexport: exportlines.txt: is not a regular file; the lines were not exported\n"}}) {
        SCOPED_TRACE(c.name);
#ifdef _WIN32
        if (std::string(c.name) == "a link to a device")
            continue; // no such device
#endif
        // remove_all, because the folder case leaves a directory behind.
        fs::remove_all(folder.data() / "exportlines.txt");
        writeTeams(teams);
        c.prepare(folder.data());
        const RunResult result = runExport();
        EXPECT_EQ(result.out, bothStatusLines);
        EXPECT_EQ(result.err, c.error);
        // A failed export ends with status 1 while TEAMS.DB keeps its bytes.
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(teamsFile(), asText(teams));
    }
}

} // namespace

#ifndef _WIN32
// What another program does to TEAMS.DB while a lines program runs.
class TeamsSafetyTest : public LinesRunTest {
protected:
    void SetUp() override
    {
        // Each test starts from the varied league and an import text whose values differ from it.
        writeTeams(linesLeague());
        writeFile(folder.data() / "importlines.txt", importText(plainValue));
    }
    // TEAMS.DB's expected bytes after a successful import.
    const std::string imported = asText(withPlainValues(linesLeague()));
};

TEST_F(TeamsSafetyTest, SecondWriterWaitsThenStops)
{
    // A lock held for the whole run, so the program's wait ends in a refusal.
    const int held = ::open((folder.data() / "TEAMS.DB").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const RunResult result = runImport();
    ::close(held);
    // Not even the read status line appears, so the program stopped before opening TEAMS.DB.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "lineimport: TEAMS.DB: waiting for another program that is updating TEAMS.DB...\n"
                          "lineimport: TEAMS.DB: another program is updating TEAMS.DB; close the other lines "
                          "program, then run again; nothing was changed\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(teamsFile(), asText(linesLeague()));
}

// A lock held for 2 seconds: the wait is told after about one, and the run
// goes on once the lock is free.
TEST_F(TeamsSafetyTest, WaitForTheLockIsTold)
{
    // Not inherited by the program: its copy would hold the lock on.
    const int held = ::open((folder.data() / "TEAMS.DB").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Closing the descriptor releases the flock after 2 seconds, while the export is waiting.
    std::thread holder([held] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ::close(held);
    });
    const RunResult result = runExport();
    holder.join();
    EXPECT_EQ(result.out, bothStatusLines);
    EXPECT_EQ(result.err, "lineexport: TEAMS.DB: waiting for another program that is updating TEAMS.DB...\n");
    EXPECT_EQ(result.exitStatus, 0);
}

TEST_F(TeamsSafetyTest, ImportAndExportTogetherLoseNoUpdate)
{
    RunResult exportRun;
    // Both programs run at once; because the export also writes TEAMS.DB back, a write-back of
    // what it read before the import would undo the import's values.
    std::thread exporter([&] { exportRun = runProgram(LINEEXPORT_PROGRAM, folder, "\n"); });
    const RunResult importRun = runImport();
    exporter.join();
    EXPECT_EQ(importRun.exitStatus, 0) << importRun.err;
    EXPECT_EQ(exportRun.exitStatus, 0) << exportRun.err;
    EXPECT_EQ(teamsFile(), imported);
    EXPECT_EQ(folder.dataFiles(),
              (std::vector<std::string>{"TEAMS.DB", "backups", "exportlines.txt", "importlines.txt"}));
}

TEST_F(TeamsSafetyTest, SymlinkedTeamsStaysALink)
{
    const fs::path real = folder.root() / "league" / "TEAMS.DB";
    fs::create_directory(real.parent_path());
    // TEAMS.DB moves into a separate folder, and the data folder keeps only a symlink to it.
    fs::rename(folder.data() / "TEAMS.DB", real);
    fs::create_symlink(real, folder.data() / "TEAMS.DB");
    const RunResult result = runImport();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(folder.data() / "TEAMS.DB"));
    // The new content reaches the link's target, while the link itself stays a link.
    EXPECT_EQ(readFile(real), imported);
    EXPECT_EQ(fs::directory_iterator(real.parent_path())->path(), real); // no temporary file left there
}

TEST_F(TeamsSafetyTest, ExtendedAttributesAreKept)
{
    const fs::path teams = folder.data() / "TEAMS.DB";
    const std::string value = "kept";
    // A user-namespace attribute; a file system without support makes the test skip instead of
    // fail.
    if (::setxattr(teams.c_str(), "user.league", value.data(), value.size(), 0) != 0)
        GTEST_SKIP() << "no user extended attributes on this file system";
    ASSERT_EQ(runImport().exitStatus, 0);
    char read[16] = {};
    EXPECT_EQ(::getxattr(teams.c_str(), "user.league", read, sizeof read), static_cast<ssize_t>(value.size()));
    EXPECT_EQ(std::string(read), value);
    EXPECT_EQ(teamsFile(), imported);
}

TEST_F(TeamsSafetyTest, AclIsKept)
{
    const fs::path teams = folder.data() / "TEAMS.DB";
    if (std::system("command -v setfacl >/dev/null 2>&1 && command -v getfacl >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no setfacl and getfacl (Debian package acl)";
    // Grants uid 65534 read and write, an ACL entry beyond the permission bits.
    if (std::system(("setfacl -m u:65534:rw '" + teams.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no ACLs on this file system";
    // Writes getfacl's listing, with numeric ids and no header, into a file outside the data
    // folder and returns it.
    const auto acl = [&] {
        const fs::path listing = folder.root() / "acl.txt";
        std::system(
            ("getfacl --omit-header --numeric '" + teams.string() + "' > '" + listing.string() + "' 2>/dev/null")
                .c_str());
        return readFile(listing);
    };
    const std::string before = acl();
    ASSERT_NE(before.find("user:65534:rw-"), std::string::npos) << before;
    ASSERT_EQ(runImport().exitStatus, 0);
    EXPECT_EQ(acl(), before);
    EXPECT_EQ(teamsFile(), imported);
}

TEST_F(TeamsSafetyTest, LeftoversOfKilledRunsAreRemoved)
{
    // Two leftovers in the temporary-name form: the export removes the first and keeps the one
    // suffixed "notours".
    writeFile(folder.data() / "TEAMS.DB.tmp-0badf00d", "half of an old write-back");
    writeFile(folder.data() / "TEAMS.DB.tmp-notours", "someone else's");
    ASSERT_EQ(runExport().exitStatus, 0);
    EXPECT_EQ(folder.dataFiles(),
              (std::vector<std::string>{"TEAMS.DB", "TEAMS.DB.tmp-notours", "exportlines.txt", "importlines.txt"}));
}
#else
// The game holds TEAMS.DB open, sharing it for reading only.
TEST_F(LinesRunTest, TeamsHeldOpenByTheGameIsInUse)
{
    const TeamsFile teams = linesLeague();
    writeTeams(teams);
    writeFile(folder.data() / "importlines.txt", importText(plainValue));
    // Opened with FILE_SHARE_READ only, so other programs may open TEAMS.DB for reading but not
    // for writing.
    HANDLE game = CreateFileW((folder.data() / "TEAMS.DB").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(game, INVALID_HANDLE_VALUE);
    const RunResult result = runImport("", {"--quiet"});
    CloseHandle(game);
    // Only the read status line appears before the failed open for writing.
    EXPECT_EQ(result.out, bothStatusLines.substr(0, readLine.size()) + "Could not open TEAMS.DB for writing\n");
    EXPECT_EQ(result.err, "lineimport: TEAMS.DB: is in use by another program; close the game and run again; nothing "
                          "was changed\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(teamsFile(), asText(teams));
    EXPECT_EQ(folder.dataFiles(), (std::vector<std::string>{"TEAMS.DB", "importlines.txt"}));
}
#endif
