// lineimport on the shapes that editors and spreadsheets give importlines.txt:
// what each stores, byte for byte, or the one line that refuses it. The
// teams' lines all differ, so that a value put on another team shows.

#include "expected.h"
#include "programrun.h"
#include "sampleleague/leaguebuilder.h"
#include "sampleleague/sampleleague.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace std::string_literals;
using namespace sampleleague;
using namespace testsupport;

namespace {

// A team's line as cells: its abbreviation, then its 48 values.
using Rows = std::vector<std::vector<std::string>>;

// The sample league: 26 teams whose lines all differ.
TeamsFile sampleTeams() { return sampleLeague().teams; }

// The same with a ":" in team 3's abbreviation and a NUL in team 5's.
TeamsFile oddTeams() { return sampleTeams().abbreviation(3, "D:N").abbreviation(5, "A\0C"s); }

// The same with team 11's abbreviation beginning with LF and holding a Ctrl-Z.
TeamsFile lineFeedTeams() { return sampleTeams().abbreviation(10, "\n\x1AJ"); }
// The same with team 1's abbreviation the bytes of a UTF-8 byte-order mark.
TeamsFile byteOrderMarkTeams() { return sampleTeams().abbreviation(0, "\xEF\xBB\xBF"); }
// The same with team 1's abbreviation beginning with FF FE, and a NUL in team 3's.
TeamsFile utf16MarkTeams()
{
    // The literal is split after "\xFE" because 'A' is a hex digit: written as "\xFEA" it would
    // become one escape and not two characters. The "s" suffix on "A\0C"s keeps the NUL; a plain
    // char pointer would end the string at it.
    return sampleTeams()
        .abbreviation(0, "\xFF\xFE"
                         "A")
        .abbreviation(2, "A\0C"s);
}
// The same with team 1's abbreviation NUL, S, NUL.
TeamsFile nulsTeams() { return sampleTeams().abbreviation(0, "\0S\0"s); }
// The same with team 6's abbreviation NUL, quote, space, and team 10's
// space, tab, I: quoted in a tab file, team 10's begins with team 6's bytes.
TeamsFile quoteAndTabTeams() { return sampleTeams().abbreviation(5, "\0\" "s).abbreviation(9, " \tI"); }
// The same with team 11's abbreviation a digit, LF and a letter.
TeamsFile digitLineFeedTeams() { return sampleTeams().abbreviation(10, "7\nL"); }

// Builds the cells of each of the 26 teams straight from the record bytes. The result is 26 rows
// of 49 cells: the 3 raw abbreviation bytes (NULs and ':' kept as they are), then the 48
// lines-block bytes as decimal text.
Rows rowsOf(const TeamsFile& teams)
{
    Rows rows;
    // Every team's record is 744 bytes long, so team t starts at byte 744 * t. For example, team 2
    // starts at byte 1488.
    for (int team = 0; team < 26; ++team) {
        const auto at = teams.bytes().begin() + 744 * team;
        // The abbreviation is always taken as exactly 3 bytes. Embedded NULs, ':' and LF stay in
        // the cell, and the export-shape writers pass them on unchanged.
        std::vector<std::string> row{std::string(at, at + 3)};
        // The 48 values sit at record offsets 188 to 235. For example, team 1's value 1 is byte
        // 744 + 188 = 932, and a byte of 7 becomes the cell "7".
        for (std::size_t i = 0; i < 48; ++i)
            row.push_back(std::to_string(teams.bytes().at(744 * team + 188 + i)));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The export's own shape: every cell followed by ":".
std::string exportShapeEndedBy(const Rows& rows, const std::string& lineEnd)
{
    // lineexport's own shape: every cell, including value 48, is followed by ':', and only then
    // comes the line end. For example, the row {"ALD", "0", "1"} becomes "ALD:0:1:" plus lineEnd.
    std::string text;
    for (const auto& row : rows) {
        for (const std::string& cell : row)
            text += cell + ":";
        // Because the end comes after the final ':', every line ends in ":" and then the end.
        // Shapes built by editing single bytes (for example erasing size() - 2) rely on this exact
        // tail.
        text += lineEnd;
    }
    return text;
}
// exportShape always uses LF line ends. Cases that need CR, FF or VT call exportShapeEndedBy
// directly.
std::string exportShape(const Rows& rows) { return exportShapeEndedBy(rows, "\n"); }

// A spreadsheet's save of the table: rows of cells joined by the separator,
// without a last one, padded with empty cells to the widest row; the
// abbreviation read as cells split at ":" where the spreadsheet read ":" as
// its separator; text cells (or every cell) in quotes.
struct Save {
    // With the defaults, Save{} gives a colon table with split abbreviations, quoted text and bare
    // numbers. calcDefault uses exactly this, and the designated initialisers in the cases change
    // only the fields they name.
    char separator = ':';
    bool splitAbbreviations = true;
    bool quoteText = true;
    // When set, the 48 values (and the numbers of a header row) are quoted too. The header's
    // "team" label is never quoted.
    bool quoteNumbers = false;
    bool header = false;
    std::string lineEnd = "\n";
    bool byteOrderMark = false;
    // Adds one empty cell after value 48 on every team row. The padding to the widest row then
    // leaves the whole table one column wider.
    bool emptyLastCell = false;
};

// Quotes the way CSV does: the cell is wrapped in '"' and every '"' inside is doubled. For
// example, a"b becomes "a""b". An unquoted cell is returned byte for byte.
std::string cellText(const std::string& cell, bool quoted)
{
    if (!quoted)
        return cell;
    std::string text = "\"";
    for (char c : cell)
        text += c == '"' ? "\"\"" : std::string(1, c);
    return text + "\"";
}

// Lays the rows out as a spreadsheet would save them. An optional header comes first, then each
// row: its abbreviation (possibly split into several cells), its 48 values and an optional empty
// cell. Every row is padded to the widest row and the cells are joined with the separator. There
// is no separator after the last cell, which is what sets this shape apart from exportShape.
std::string spreadsheetShape(const Rows& rows, const Save& save)
{
    std::vector<std::vector<std::string>> table;
    if (save.header) {
        // The header's first cell is always the bare word team, followed by 1 to 48. lineimport is
        // expected to skip this row rather than read it as a team's line.
        std::vector<std::string> header{"team"};
        for (int value = 1; value <= 48; ++value)
            header.push_back(cellText(std::to_string(value), save.quoteNumbers));
        table.push_back(header);
    }
    for (const auto& row : rows) {
        std::vector<std::string> cells;
        // pieces starts with one empty string, so an abbreviation with no ':' still yields exactly
        // one cell. For example, "D:N" split at ':' yields "D" and "N", which makes that row one
        // cell wider than the others.
        std::vector<std::string> pieces{""};
        for (char c : row.front()) {
            // With splitAbbreviations off, the ':' stays inside the single abbreviation cell. A
            // ':' separator then depends on quoteText to keep the cell whole.
            if (c == ':' && save.splitAbbreviations)
                pieces.emplace_back();
            else if (c != '\0') // a spreadsheet drops NUL bytes
                pieces.back() += c;
        }
        // Every piece of a split abbreviation is quoted separately when quoteText is set, the way
        // a spreadsheet quotes each text cell.
        for (const std::string& piece : pieces)
            cells.push_back(cellText(piece, save.quoteText));
        for (std::size_t i = 1; i < row.size(); ++i)
            cells.push_back(cellText(row[i], save.quoteNumbers));
        // The extra cell is added before the widths are measured, so it counts toward the widest
        // row and does not disappear.
        if (save.emptyLastCell)
            cells.emplace_back();
        table.push_back(cells);
    }
    // widest is measured over the header too. In the oddTeams colon table, team 4's row has 50
    // cells ("D", "N" and 48 values) while every other row has 49, so all the others gain one
    // trailing empty cell.
    std::size_t widest = 0;
    for (const auto& cells : table)
        widest = std::max(widest, cells.size());
    // The UTF-8 byte-order mark goes only once, before the first row, whether that row is the
    // header or team 1's line.
    std::string text = save.byteOrderMark ? "\xEF\xBB\xBF" : "";
    for (auto& cells : table) {
        // resize appends empty cells only; it never cuts a row, since no row is longer than
        // widest.
        cells.resize(widest);
        // Cell 0 gets no separator in front and the last cell none after. For example, the cells
        // A, 1, 2 with ';' give "A;1;2".
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += (i ? std::string(1, save.separator) : std::string()) + cells[i];
        text += save.lineEnd;
    }
    return text;
}

// A sheet as a spreadsheet holds the export opened with ":" as the
// separator: each row's cells, an abbreviation holding ":" in its pieces.
using Cells = std::vector<std::vector<std::string>>;

// The grid a spreadsheet shows after opening the export with ':' as its separator. An abbreviation
// holding ':' spreads over several cells and NULs are dropped. No row is padded or quoted here;
// calcSave does that when the sheet is written out.
Cells sheetOf(const Rows& rows)
{
    Cells cells;
    for (const auto& row : rows) {
        // Like pieces in spreadsheetShape, the row starts with one empty cell. An abbreviation
        // with no ':' therefore fills exactly cell 0.
        std::vector<std::string> line{""};
        for (char c : row.front()) {
            if (c == ':')
                line.emplace_back();
            else if (c != '\0')
                line.back() += c;
        }
        // The 48 value cells are appended unchanged after however many cells the abbreviation
        // took. Code that indexes values by cell number assumes the abbreviation took one cell.
        line.insert(line.end(), row.begin() + 1, row.end());
        cells.push_back(std::move(line));
    }
    return cells;
}

// Only digits and '-' count as a number. So "0,00", "1.00E+03" and the empty cell are all text
// here, which calcSave uses when deciding what to quote.
bool isNumberText(const std::string& cell)
{
    return !cell.empty() && cell.find_first_not_of("0123456789-") == std::string::npos;
}

// The sheet saved as a spreadsheet saves text: every row written to the
// widest row's last cell that is not empty, text cells in quotes where
// asked, and every cell that holds the separator, a quote or a line end.
std::string calcSave(const Cells& cells, char separator, bool quoteText = false, const std::string& lineEnd = "\n")
{
    // width is one past the rightmost non-empty cell over the whole sheet. Trailing empty cells on
    // every row are therefore dropped. For example, if one row holds a note at cell 51 and no row
    // has anything further right, every row is written to cell 51.
    std::size_t width = 0;
    for (const auto& row : cells)
        for (std::size_t at = 0; at < row.size(); ++at)
            if (!row[at].empty())
                width = std::max(width, at + 1);
    std::string text;
    for (const auto& row : cells) {
        for (std::size_t at = 0; at < width; ++at) {
            // Rows shorter than width are filled with empty cells, so every saved line has the
            // same number of separators.
            const std::string cell = at < row.size() ? row[at] : std::string();
            // A cell that holds the separator, a quote, CR or LF is always quoted, whatever
            // quoteText says. This is what keeps a split or whole abbreviation with ':' readable
            // in a colon save.
            const bool mustQuote = cell.find_first_of(std::string(1, separator) + "\"\r\n") != std::string::npos;
            // With quoteText, only non-empty text is quoted: "ALD" becomes "\"ALD\"", while "12"
            // and "" stay bare. So a decimal-comma value like "0,00" is quoted in a ',' save but
            // bare in a ';' or tab save.
            text += (at ? std::string(1, separator) : std::string()) +
                    cellText(cell, mustQuote || (quoteText && !cell.empty() && !isNumberText(cell)));
        }
        text += lineEnd;
    }
    return text;
}

// Insert Cells or Delete Cells, "shift cells down" or "up", at one cell.
Cells shiftedDown(Cells cells, std::size_t row, std::size_t column)
{
    cells.emplace_back(column + 1);
    for (auto& cellsOfRow : cells)
        cellsOfRow.resize(std::max(cellsOfRow.size(), column + 1)); // a sheet's rows go on to the right
    // The copy runs from the bottom up. Going top-down would copy the first value into every row
    // below.
    for (std::size_t at = cells.size() - 1; at > row; --at)
        cells[at][column] = cells[at - 1][column];
    // For example, shiftedDown(sheet, 4, 5) empties team 5's value 5 and moves each value 5 below
    // it down a team. The new row 27 then holds team 26's value 5 alone, as the CellsShiftedDown
    // refusals describe.
    cells[row][column].clear();
    return cells;
}
Cells shiftedUp(Cells cells, std::size_t row, std::size_t column)
{
    // Each cell of the column, from row on, takes the one below it. No row is added or removed.
    for (std::size_t at = row; at + 1 < cells.size(); ++at)
        cells[at][column] = cells[at + 1][column];
    // The last row's cell is cleared and not dropped. For example, shiftedUp(sheet, 4, 5) leaves
    // team 26's (ZEN's) value 5 empty. The caller must make sure the last row reaches column,
    // since nothing resizes it here.
    cells.back()[column].clear();
    return cells;
}

// The operator's one edit: team 5's value 3 (ELM's neighbour FRO) becomes 77.
constexpr int editedTeam = 5;
// A cell index: cell 0 is the abbreviation, so cell 3 is value 3.
constexpr std::size_t editedValue = 3;
Rows edited(Rows rows)
{
    // Sets team 6's value 3 (row index 5) to 77 in the text the shape is built from. Every shape
    // therefore carries one real change that the stored TEAMS.DB must show.
    rows.at(editedTeam).at(editedValue) = "77";
    return rows;
}
// The TEAMS.DB a successful import should leave. The lines block index is editedValue - 1 = 2,
// because block indices count from 0 while row cells count the abbreviation as cell 0. For
// example, that is byte 744 * 5 + 188 + 2 = 3910.
TeamsFile withEdit(TeamsFile teams) { return teams.linesBlockByte(editedTeam, editedValue - 1, 77); }

// Cuts text after each '\n' and keeps the '\n' in each piece. That way joined() rebuilds the text
// byte for byte, and an edit at size() - 1 or size() - 2 lands on a line's end.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        // end + 1 - start counts the '\n' itself. For example, in "AB\nC\n" the first piece is
        // "AB\n" (3 bytes).
        lines.push_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return lines;
}
// Concatenates without adding anything between pieces, since each piece already carries its own
// line end.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

// One case of ImportShapeTest: the league written as TEAMS.DB, the text written as
// importlines.txt, and either the exact refusal or the exact warnings plus the bytes expected in
// TEAMS.DB afterwards.
struct Shape {
    // Used both by PrintTo and by each instantiation's name generator. It must therefore stay a
    // valid test name (letters and digits) and be unique within its suite.
    const char* name;
    TeamsFile (*league)();
    // Receives rowsOf(league) with the edit already applied. So the text carries both the 77 and
    // whatever the shape does to the grid.
    std::function<std::string(const Rows&)> text; // from the rows with the edit
    // The words between "lineimport: importlines.txt: " and "; TEAMS.DB was left unchanged". The
    // whole stderr must be exactly that one line, so a refused shape must not warn.
    std::string refusal; // empty: stored
    // Each warning is stored without the "lineimport: importlines.txt: warning: " prefix and its
    // LF, in the order printed. An empty list means no warning may appear at all.
    std::vector<std::string> warnings;
    // Maps the league to the bytes expected after a successful run. Cases where values move or are
    // typed over replace withEdit with their own function.
    TeamsFile (*stored)(TeamsFile) = withEdit; // what is stored, from the league
};

// Team `from`'s lines block put on team `to` as well.
TeamsFile copyLines(TeamsFile teams, int from, int to)
{
    // Copies the 48 lines-block bytes of team `from` over those of team `to`, one byte at a time.
    // Only the lines block changes, and `to`'s abbreviation stays as it was.
    for (std::size_t i = 0; i < 48; ++i)
        teams.linesBlockByte(to, i, teams.bytes().at(744 * static_cast<std::size_t>(from) + 188 + i));
    return teams;
}

// Where two TEAMS.DB contents first differ, in words; empty when they do not.
std::string firstDifference(const std::string& got, const std::string& expected)
{
    // An empty string on equal contents lets EXPECT_EQ against "" fail with a readable message
    // instead of two large byte dumps.
    if (got == expected)
        return {};
    std::size_t at = 0;
    // Stops at the first differing byte, or at the end of the shorter content when one is a prefix
    // of the other.
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    // For example, byte 3910 is reported as team 5 (3910 / 744) at record offset 190 (3910 % 744),
    // which is lines block index 2.
    return "TEAMS.DB differs first at byte " + std::to_string(at) + " (team " + std::to_string(at / 744) +
           ", record offset " + std::to_string(at % 744) + "), sizes " + std::to_string(got.size()) + " and " +
           std::to_string(expected.size());
}

// gtest calls this to print a parameter. Only the case's name is shown, and not the function
// pointers and strings in it.
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

class ImportShapeTest : public ::testing::TestWithParam<Shape> {};

// Every case starts from a fresh TempFolder holding only TEAMS.DB and importlines.txt, runs
// lineimport once, and checks stdout, stderr, the exit status and the bytes of TEAMS.DB.
TEST_P(ImportShapeTest, StoresAsMeantOrRefusesWithTheCause)
{
    const Shape& shape = GetParam();
    TempFolder folder;
    const TeamsFile teams = shape.league();
    // The bytes are kept before the run so that a refused case can prove TEAMS.DB was left byte
    // for byte as it was.
    const std::string before(teams.bytes().begin(), teams.bytes().end());
    writeFile(folder.data() / "TEAMS.DB", before);
    writeFile(folder.data() / "importlines.txt", shape.text(edited(rowsOf(teams))));

    const RunResult result = runProgram(LINEIMPORT_PROGRAM, folder, "\n");
    std::vector<std::string> warnings;
    const std::string warningStart = "lineimport: importlines.txt: warning: ";
    // Only stderr lines that begin with the warning prefix are collected. The "no team's lines
    // changed" notice and other lines are ignored here.
    for (const std::string& line : linesOf(result.err))
        if (line.rfind(warningStart, 0) == 0)
            warnings.push_back(line.substr(warningStart.size(), line.size() - warningStart.size() - 1));
    // The warnings are compared before the branch, so a stored case with an extra or missing
    // warning fails even when TEAMS.DB comes out right.
    EXPECT_EQ(warnings, shape.warnings);
    if (shape.refusal.empty()) {
        // The expected contents are built from the same league the folder was seeded with, not
        // from the file on disk.
        const TeamsFile expected = shape.stored(teams);
        // A stored run prints both the read and the write line. A refused one prints only the read
        // line.
        EXPECT_EQ(result.out, linesReadLine + linesWriteLine);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(firstDifference(readFile(folder.data() / "TEAMS.DB"),
                                  std::string(expected.bytes().begin(), expected.bytes().end())),
                  "");
    } else {
        EXPECT_EQ(result.out, linesReadLine);
        // The whole of stderr is compared, so nothing else may be printed alongside a refusal.
        EXPECT_EQ(result.err, "lineimport: importlines.txt: " + shape.refusal + "; TEAMS.DB was left unchanged\n");
        EXPECT_EQ(result.exitStatus, 1);
        // A refusal must leave TEAMS.DB exactly as before, with no partial write.
        EXPECT_EQ(firstDifference(readFile(folder.data() / "TEAMS.DB"), before), "");
    }
}

// The colon table as Save{} gives it: abbreviations split at ':', text quoted, and no header,
// byte-order mark or extra cell.
std::string calcDefault(const Rows& rows) { return spreadsheetShape(rows, Save{}); }

// Each instantiation names its tests after Shape::name, so a failing case is reported as, for
// example, Tables/ImportShapeTest.StoresAsMeantOrRefusesWithTheCause/CrLfTable.
INSTANTIATE_TEST_SUITE_P(
    Tables, ImportShapeTest,
    ::testing::Values(
        Shape{"ColonTableAsCalcSavesIt", sampleTeams, calcDefault, "", {}},
        Shape{"CommaTableInQuotes",
              sampleTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.separator = ','}); },
              "",
              {}},
        Shape{"SemicolonTableInQuotes",
              sampleTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.separator = ';'}); },
              "",
              {}},
        Shape{"TabTableWithoutQuotes",
              sampleTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.separator = '\t', .quoteText = false}); },
              "",
              {}},
        Shape{"CommaTableWithAHeaderRow",
              sampleTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.separator = ',', .header = true}); },
              "",
              {}},
        Shape{"ColonTableWithAHeaderRow",
              sampleTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.header = true}); },
              "",
              {}},
        Shape{"EveryCellInQuotes",
              sampleTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.separator = ',', .quoteNumbers = true}); },
              "",
              {}},
        Shape{"AnEmptyCellAfterValue48",
              sampleTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.separator = ';', .emptyLastCell = true}); },
              "",
              {}},
        Shape{"CrLfTable",
              sampleTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.separator = ',', .lineEnd = "\r\n"}); },
              "",
              {}},
        Shape{"ByteOrderMarkBeforeATable",
              sampleTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.separator = ',', .byteOrderMark = true}); },
              "",
              {}},
        Shape{"ByteOrderMarkBeforeTheExport",
              sampleTeams,
              [](const Rows& rows) { return "\xEF\xBB\xBF" + exportShape(rows); },
              "",
              {}},
        Shape{"BlankRowsAfterTheLast",
              sampleTeams,
              [](const Rows& rows) { return calcDefault(rows) + "\n\n  \n"; },
              "",
              {}},
        // An abbreviation holding ":" (team 3) and one holding a NUL (team 5),
        // which a spreadsheet drops.
        Shape{"ExportOfAColonInAnAbbreviation", oddTeams, exportShape, "", {}},
        Shape{"ColonTableSplitAndQuoted", oddTeams, calcDefault, "", {}},
        Shape{"ColonTableSplitBare",
              oddTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.quoteText = false}); },
              "",
              {}},
        Shape{"CommaTableSplit",
              oddTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.separator = ',', .quoteText = false}); },
              "",
              {}},
        Shape{"CommaTableAbbreviationWhole",
              oddTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.separator = ',', .splitAbbreviations = false}); },
              "",
              {}},
        Shape{"TabTableSplitAndQuoted",
              oddTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.separator = '\t'}); },
              "",
              {}},
        Shape{"ColonInTheLastTeamsAbbreviation",
              [] { return sampleTeams().abbreviation(25, "Z:N"); },
              calcDefault,
              "",
              {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines pasted, added, moved, sorted or deleted in an editor.
std::string pasteTwice(const Rows& rows, int line)
{
    std::vector<std::string> lines = linesOf(exportShape(rows));
    lines.insert(lines.begin() + line, lines.at(static_cast<std::size_t>(line - 1)));
    return joined(lines);
}

INSTANTIATE_TEST_SUITE_P(
    EditedLines, ImportShapeTest,
    ::testing::Values(
        Shape{"LinePastedTwiceInTheMiddle",
              sampleTeams,
              [](const Rows& rows) { return pasteTwice(rows, 6); },
              "line 8 carries GRV, team 7's abbreviation, while line 7 carries FRO: line 7 seems to repeat line 6, "
              "pasted twice, and the lines below it are one team down; if these values are meant for team 8, mark "
              "line 8 HLW",
              {}},
        Shape{"LinePastedTwiceAtLine25",
              sampleTeams,
              [](const Rows& rows) { return pasteTwice(rows, 25); },
              "line 27 carries ZEN, team 26's abbreviation, while line 26 carries YRW: line 26 seems to repeat line "
              "25, pasted twice, and the lines below it are one team down; line 27 is not read: if the lines above "
              "are meant as they stand, delete it",
              {}},
        // Nothing moves: the copy stands where no team's line is read.
        Shape{"LinePastedTwiceAtLine26",
              sampleTeams,
              [](const Rows& rows) { return pasteTwice(rows, 26); },
              "",
              {"line 27 is not read; check that no line was duplicated"}},
        // Warnings about lines come first, so the cap of ten never hides them.
        Shape{"LineWarningsBeforeValueWarnings",
              sampleTeams,
              [](const Rows& rows) {
                  // Eleven value warnings plus the line warning make twelve. The list shows the
                  // line warning and nine value warnings, ten entries in all, then "and 2 more"
                  // for values 10 and 11.
                  Rows slips = rows;
                  // Appending "abc" keeps each number's digits, so the values read stay the same
                  // and only warnings result.
                  for (std::size_t value = 1; value <= 11; ++value)
                      slips.at(0).at(value) += "abc"; // read as the number before it: nothing changes
                  return pasteTwice(slips, 26);
              },
              "",
              {"line 27 is not read; check that no line was duplicated",
               "line 1, team ALD, value 1: \"0abc\" is read as 0; what follows its digits is not read",
               "line 1, team ALD, value 2: \"1abc\" is read as 1; what follows its digits is not read",
               "line 1, team ALD, value 3: \"2abc\" is read as 2; what follows its digits is not read",
               "line 1, team ALD, value 4: \"3abc\" is read as 3; what follows its digits is not read",
               "line 1, team ALD, value 5: \"4abc\" is read as 4; what follows its digits is not read",
               "line 1, team ALD, value 6: \"5abc\" is read as 5; what follows its digits is not read",
               "line 1, team ALD, value 7: \"6abc\" is read as 6; what follows its digits is not read",
               "line 1, team ALD, value 8: \"7abc\" is read as 7; what follows its digits is not read",
               "line 1, team ALD, value 9: \"8abc\" is read as 8; what follows its digits is not read", "and 2 more"}},
        // A header row of the value numbers is no team's line, in the export's shape as in a spreadsheet's.
        Shape{"HeaderLineTypedAtTheTop",
              sampleTeams,
              [](const Rows& rows) {
                  // The header in the export's own shape, "team:1:2:…:48:", ends in ':' like every
                  // export line.
                  std::string header = "team:";
                  for (int value = 1; value <= 48; ++value)
                      header += std::to_string(value) + ":";
                  return header + "\n" + exportShape(rows);
              },
              "",
              {}},
        Shape{"LineTypedAboveTheLines",
              sampleTeams,
              [](const Rows& rows) { return "new:1:2:3\n" + exportShape(rows); },
              "line 2 carries ALD, team 1's abbreviation, while line 1 carries \"new\": line 1 seems to be a line "
              "added above the teams' lines (a header, or a line typed in), and the lines below it are one team "
              "down; if these values are meant for team 2, mark line 2 BRK",
              {}},
        Shape{"LineMovedBelowTwoOthers",
              sampleTeams,
              [](const Rows& rows) {
                  std::vector<std::string> lines = linesOf(exportShape(rows));
                  std::rotate(lines.begin() + 4, lines.begin() + 5, lines.begin() + 7); // ELM below FRO and GRV
                  return joined(lines);
              },
              "line 5 carries FRO, team 6's abbreviation, while line 6 carries GRV: team 5's line seems to be "
              "deleted or moved, and the lines from line 5 on are one team up; if these values are meant for team 5, "
              "mark line 5 ELM",
              {}},
        Shape{"TwoLinesSwapped",
              sampleTeams,
              [](const Rows& rows) {
                  std::vector<std::string> lines = linesOf(exportShape(rows));
                  std::swap(lines.at(9), lines.at(12));
                  return joined(lines);
              },
              "line 10 carries MRS, team 13's abbreviation, while line 13 carries JNP: lines 10 and 13 seem to be "
              "swapped; if these values are meant for team 10, mark line 10 JNP",
              {}},
        Shape{"RowsSortedByValue1",
              sampleTeams,
              [](const Rows& rows) {
                  // Sorting reorders whole rows by their value 1. stable_sort keeps teams with
                  // equal value 1 in team order, so the resulting file is the same on every run.
                  Rows sorted = rows;
                  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
                      // stoi reads the decimal text rowsOf wrote. The edited "77" never sits in
                      // value 1, so every cell here is a plain number.
                      return std::stoi(a.at(1)) < std::stoi(b.at(1));
                  });
                  return spreadsheetShape(sorted, {.separator = ','});
              },
              "line 2 carries UPL, team 21's abbreviation, while line 21 carries OKR: lines seem to be moved, swapped "
              "or sorted; if these values are meant for team 2, mark line 2 BRK",
              {}},
        Shape{"LineDeleted",
              sampleTeams,
              [](const Rows& rows) {
                  std::vector<std::string> lines = linesOf(exportShape(rows));
                  lines.erase(lines.begin() + 8);
                  return joined(lines);
              },
              "line 9 carries JNP, team 10's abbreviation, while line 10 carries KST: team 9's line seems to be "
              "deleted or moved, and the lines from line 9 on are one team up; if these values are meant for team 9, "
              "mark line 9 IRN",
              {}},
        // A copy keeps its original, so it is no move: stored with its warning.
        Shape{"LineCopiedToAnotherTeamsPlace",
              sampleTeams,
              [](const Rows& rows) {
                  // Team 6's row is replaced with team 3's (CIN's) whole row, mark included.
                  Rows copied = rows;
                  copied.at(editedTeam) = rows.at(2);
                  // The copy overwrote the edit, so the 77 is set again. The expected bytes
                  // likewise copy the lines first and apply withEdit after, because the reverse
                  // order would lose the 77.
                  copied.at(editedTeam).at(editedValue) = "77";
                  return exportShape(copied);
              },
              "",
              {"line 6 is marked \"CIN\" but is read for team 6, FRO"},
              [](TeamsFile teams) { return withEdit(copyLines(std::move(teams), 2, editedTeam)); }},
        Shape{"TemplateLineCopiedOverEveryTeam",
              sampleTeams,
              [](const Rows& rows) {
                  // Every row becomes team 1's unedited row, so the 77 is lost. The expected bytes
                  // are therefore plain copies with no withEdit.
                  Rows copied = rows;
                  for (auto& row : copied)
                      row = rows.at(0);
                  return exportShape(copied);
              },
              "",
              {"line 2 is marked \"ALD\" but is read for team 2, BRK",
               "line 3 is marked \"ALD\" but is read for team 3, CIN",
               "line 4 is marked \"ALD\" but is read for team 4, DUN",
               "line 5 is marked \"ALD\" but is read for team 5, ELM",
               "line 6 is marked \"ALD\" but is read for team 6, FRO",
               "line 7 is marked \"ALD\" but is read for team 7, GRV",
               "line 8 is marked \"ALD\" but is read for team 8, HLW",
               "line 9 is marked \"ALD\" but is read for team 9, IRN",
               "line 10 is marked \"ALD\" but is read for team 10, JNP",
               "line 11 is marked \"ALD\" but is read for team 11, KST", "and 15 more"},
              [](TeamsFile teams) {
                  // Starts at team 1 because team 0 is the source and already holds its own lines.
                  for (int team = 1; team < 26; ++team)
                      teams = copyLines(std::move(teams), 0, team);
                  return teams;
              }}),
    [](const auto& info) { return std::string(info.param.name); });

// The cells of a wrong shape.
INSTANTIATE_TEST_SUITE_P(
    WrongCells, ImportShapeTest,
    ::testing::Values(
        Shape{"ColumnBeforeTheAbbreviations",
              sampleTeams,
              [](const Rows& rows) {
                  // Inserting the row number as cell 0 moves each abbreviation into the place of
                  // value 1.
                  Rows numbered = rows;
                  for (std::size_t row = 0; row < numbered.size(); ++row)
                      numbered[row].insert(numbered[row].begin(), std::to_string(row + 1));
                  // quoteText is off, so the numbering cells and the abbreviations are both bare
                  // text.
                  return spreadsheetShape(numbered, {.separator = ',', .quoteText = false});
              },
              "line 1 holds its team's abbreviation, ALD, as its value 1: a column seems to stand before the "
              "abbreviations; remove it and run again",
              {}},
        // Quotes around every cell, in the export's shape: read as a spreadsheet reads them.
        Shape{"QuotedValuesWithTheExportsColons",
              sampleTeams,
              [](const Rows& rows) {
                  // Every cell, numbers included, is quoted and followed by ':'. The result is the
                  // export's shape with quotes that a reader is expected to strip.
                  std::string text;
                  for (const auto& row : rows) {
                      for (const std::string& cell : row)
                          text += "\"" + cell + "\":";
                      text += "\n";
                  }
                  return text;
              },
              "",
              {}},
        Shape{"ValueLostInARow",
              sampleTeams,
              [](const Rows& rows) {
                  // Removing cell 10 drops team 4's value 10, so values 11 to 48 move one place
                  // left.
                  Rows lost = rows;
                  lost.at(3).erase(lost.at(3).begin() + 10);
                  // spreadsheetShape pads the now 48-cell row back to 49 cells, so value 48 is an
                  // empty cell at the end, which the refusal names.
                  return spreadsheetShape(lost, {.separator = ','});
              },
              "line 4, team DUN: values 10 to 47 hold the values 11 to 48 that TEAMS.DB holds, and value 48 is empty: "
              "a value seems to have been deleted there (in a spreadsheet, Delete Cells with \"shift cells left\"), "
              "which moves every value after it one place left; put it back and run again",
              {}},
        Shape{"EmptiedLastValueWithNoCellAfterIt",
              sampleTeams,
              [](const Rows& rows) {
                  // Clearing team 8's last cell leaves its ';' line ending in a bare separator,
                  // and the refusal counts 47 values.
                  Rows emptied = rows;
                  emptied.at(7).back().clear();
                  return spreadsheetShape(emptied, {.separator = ';'});
              },
              "line 8 holds 47 values, not 48",
              {}},
        Shape{"EmptiedValueInTheMiddle",
              sampleTeams,
              [](const Rows& rows) {
                  // The cell is left empty, not removed, so the columns stay aligned and only that
                  // one value is read as 0.
                  Rows emptied = rows;
                  emptied.at(0).at(1) = ""; // ALD's value 1, which is 0
                  return spreadsheetShape(emptied, {.separator = ';'});
              },
              "",
              {"line 1, team ALD, value 1: is empty; 0 is stored"}},
        Shape{"OtherSeparator",
              sampleTeams,
              [](const Rows& rows) { return spreadsheetShape(rows, {.separator = '|', .quoteText = false}); },
              "no line ends with \":\" after its 48th value, as lineexport writes them, and the file is no table of 26 "
              "rows either: line 1 holds no \":\" between its values, which seem separated by \"|\"; lineimport reads "
              "values separated by \":\", \",\", \";\" or a tab, 48 to a team's line",
              {}},
        Shape{"Utf16WithoutAByteOrderMark",
              sampleTeams,
              [](const Rows& rows) {
                  // Every byte is followed by a NUL, which is the UTF-16 little-endian form of
                  // this ASCII text, with no byte-order mark in front.
                  std::string wide;
                  for (char c : exportShape(rows))
                      wide += std::string(1, c) + '\0';
                  return wide;
              },
              "is saved as UTF-16 (\"Unicode\") text; save it as ANSI or UTF-8 text and run again",
              {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Leagues whose marks a spreadsheet or a reader may take for something else.
TeamsFile numberTeams()
{
    // A league whose abbreviations are all digits, which a spreadsheet may save as numbers.
    TeamsFile teams = sampleTeams();
    for (int team = 0; team < 26; ++team)
        teams.abbreviation(team, (team + 1 < 10 ? "00" : "0") + std::to_string(team + 1));
    return teams;
}
TeamsFile blankTeams()
{
    // Three spaces each, which a spreadsheet's save may trim to an empty cell.
    TeamsFile teams = sampleTeams();
    for (int team = 0; team < 26; ++team)
        teams.abbreviation(team, "   ");
    return teams;
}
// "1E3", "3/4", " AB" and "\xE9TE", which a spreadsheet saves as 1.00E+03, a
// date, "AB" and U+FFFD; "07:", which it splits into the number 7 and an empty cell.
TeamsFile changedMarkTeams()
{
    // Row indices 2, 4, 6, 8 and 10 here must match those that withChangedMarks rewrites.
    return sampleTeams()
        .abbreviation(2, "1E3")
        .abbreviation(4, "3/4")
        .abbreviation(6, " AB")
        .abbreviation(8, "\xE9TE")
        .abbreviation(10, "07:");
}
Cells withChangedMarks(Cells cells)
{
    // Stands in for the cell text a spreadsheet shows for "1E3", as described above
    // changedMarkTeams.
    cells.at(2).at(0) = "1.00E+03";
    cells.at(4).at(0) = "03/04/2026";
    cells.at(6).at(0) = "AB";
    cells.at(8).at(0) = "\xEF\xBF\xBDTE";
    // sheetOf splits "07:" into "07" and an empty cell. Only cell 0 is replaced with "7", so the
    // empty cell stays and this row is one cell wider than the rest.
    cells.at(10).at(0) = "7";
    return cells;
}

// One cell put in a row's place, the cells after it moved one to the right.
Cells cellInserted(const Rows& rows, std::size_t row, std::size_t column, const std::string& text)
{
    // The row's cells from column on move one to the right, so the row has 50 cells.
    Cells cells = sheetOf(rows);
    // For example, cellInserted(rows, 4, 6, "99") puts 99 before team 5's value 6. Team 5's old
    // value 48 then sits one column past value 48, the cell the refusal quotes.
    cells.at(row).insert(cells.at(row).begin() + static_cast<std::ptrdiff_t>(column), text);
    return cells;
}
Cells columnInserted(const Rows& rows, std::size_t column, bool names)
{
    // The new cell in every row is either "Team n" or empty. calcSave with quoteText quotes the
    // names and leaves the empty ones bare.
    Cells cells = sheetOf(rows);
    for (std::size_t row = 0; row < cells.size(); ++row)
        cells[row].insert(cells[row].begin() + static_cast<std::ptrdiff_t>(column),
                          names ? "Team " + std::to_string(row + 1) : "");
    return cells;
}
// The totals of every value column in a row below the teams'.
Cells withTotals(const Rows& rows, const std::string& label)
{
    Cells cells = sheetOf(rows);
    std::vector<std::string> totals{label};
    // Sums each value column as text read by stoi, so the edited 77 is included. A sum may exceed
    // 255, which no single value can hold.
    for (std::size_t value = 1; value <= 48; ++value) {
        int sum = 0;
        for (const auto& row : rows)
            sum += std::stoi(row.at(value));
        totals.push_back(std::to_string(sum));
    }
    cells.push_back(totals);
    return cells;
}

// Another league's lines: every value other than this league's, the marks
// given by `mark` (line from 0).
Cells anotherLeague(const Rows& rows, const std::function<std::string(std::size_t)>& mark)
{
    // Keeps the sheet's shape and gives every row a new mark and new values.
    Cells cells = sheetOf(rows);
    for (std::size_t row = 0; row < cells.size(); ++row) {
        // The mark callback gets the 0-based row, so a callback can keep one team's real mark.
        cells[row][0] = mark(row);
        for (std::size_t value = 1; value <= 48; ++value)
            cells[row][value] = std::to_string((std::stoi(cells[row][value]) * 7 + 13) % 256);
    }
    return cells;
}
// Row 0 gives "XAQ" and row 1 gives "XBQ", the marks the AnotherLeague refusals quote. For the 26
// rows the middle letter runs from A to Z.
std::string foreignMark(std::size_t row) { return "X" + std::string(1, static_cast<char>('A' + row)) + "Q"; }

// A header row of the value numbers: its label, then 1 to 48, each as
// `number` writes it.
std::vector<std::string> headerCells(
    const std::string& label,
    const std::function<std::string(int)>& number = [](int value) { return std::to_string(value); })
{
    // Builds 49 cells: the label, then the value numbers in whatever text `number` gives. The
    // default gives bare decimals.
    std::vector<std::string> header{label};
    for (int value = 1; value <= 48; ++value)
        header.push_back(number(value));
    return header;
}
std::string joinedCells(const std::vector<std::string>& cells, char separator)
{
    // Puts the separator between cells only, so the result has no trailing separator. Callers add
    // ':' themselves when they want the export's shape.
    std::string line;
    for (std::size_t at = 0; at < cells.size(); ++at)
        line += (at ? std::string(1, separator) : std::string()) + cells[at];
    return line;
}

// What a spreadsheet's save can do to the grid of cells, in every separator:
// each either refused with its cause or stored as meant.
INSTANTIATE_TEST_SUITE_P(
    SheetEdits, ImportShapeTest,
    ::testing::Values(
        Shape{"CellInsertedInARowColon",
              sampleTeams,
              [](const Rows& rows) { return calcSave(cellInserted(rows, 4, 6, "99"), ':'); },
              "line 5 holds 49 values, not 48: \"255\" stands after value 48 (column AX); if this is a note, give it a "
              "word; "
              "if a cell was inserted, remove it",
              {}},
        Shape{"CellInsertedInARowComma",
              sampleTeams,
              [](const Rows& rows) { return calcSave(cellInserted(rows, 4, 6, "99"), ','); },
              "line 5 holds 49 values, not 48: \"255\" stands after value 48 (column AX); if this is a note, give it a "
              "word; "
              "if a cell was inserted, remove it",
              {}},
        Shape{"CellInsertedInARowTab",
              sampleTeams,
              [](const Rows& rows) { return calcSave(cellInserted(rows, 4, 6, "99"), '\t'); },
              "line 5 holds 49 values, not 48: \"255\" stands after value 48 (column AX); if this is a note, give it a "
              "word; "
              "if a cell was inserted, remove it",
              {}},
        Shape{
            "NameColumnInsertedColon",
            sampleTeams,
            [](const Rows& rows) { return calcSave(columnInserted(rows, 1, true), ':', true); },
            "a column seems to be inserted between the abbreviations and value 1 (column B): on 26 lines it holds text "
            "or nothing where a value should stand (\"Team 1\" on line 1), and each of them holds a value too many; "
            "remove that column and run again",
            {}},
        Shape{
            "NameColumnInsertedSemicolon",
            sampleTeams,
            [](const Rows& rows) { return calcSave(columnInserted(rows, 1, true), ';', true); },
            "a column seems to be inserted between the abbreviations and value 1 (column B): on 26 lines it holds text "
            "or nothing where a value should stand (\"Team 1\" on line 1), and each of them holds a value too many; "
            "remove that column and run again",
            {}},
        Shape{"EmptyColumnInsertedColon",
              sampleTeams,
              [](const Rows& rows) { return calcSave(columnInserted(rows, 10, false), ':'); },
              "a column seems to be inserted after value 9 (column K): on 26 lines it holds text or nothing where a "
              "value "
              "should stand (nothing on line 1), and each of them holds a value too many; remove that column and run "
              "again",
              {}},
        Shape{"EmptyColumnInsertedComma",
              sampleTeams,
              [](const Rows& rows) { return calcSave(columnInserted(rows, 10, false), ','); },
              "a column seems to be inserted after value 9 (column K): on 26 lines it holds text or nothing where a "
              "value "
              "should stand (nothing on line 1), and each of them holds a value too many; remove that column and run "
              "again",
              {}},
        Shape{
            "CellsShiftedDownColon",
            sampleTeams,
            [](const Rows& rows) { return calcSave(shiftedDown(sheetOf(rows), 4, 5), ':'); },
            "line 27, below the last team's line, holds value 5 alone: cells seem to have been inserted there with "
            "Insert "
            "Cells and \"shift cells down\", which moves every value below them a team down; remove the inserted cells "
            "(Delete Cells, \"shift cells up\") and run again",
            {}},
        Shape{
            "CellsShiftedDownComma",
            sampleTeams,
            [](const Rows& rows) { return calcSave(shiftedDown(sheetOf(rows), 4, 5), ','); },
            "line 27, below the last team's line, holds value 5 alone: cells seem to have been inserted there with "
            "Insert "
            "Cells and \"shift cells down\", which moves every value below them a team down; remove the inserted cells "
            "(Delete Cells, \"shift cells up\") and run again",
            {}},
        Shape{"CellsShiftedUpColon",
              sampleTeams,
              [](const Rows& rows) { return calcSave(shiftedUp(sheetOf(rows), 4, 5), ':'); },
              "line 26, team ZEN, value 5: is empty, as Delete Cells with \"shift cells up\" leaves the last team's "
              "cell, "
              "which moves every value below the deleted one a team up; if value 5 is meant to be empty, type 0 in it "
              "and run again",
              {}},
        Shape{
            "CellsShiftedUpIntoARowOfTotals",
            sampleTeams,
            [](const Rows& rows) { return calcSave(shiftedUp(withTotals(rows, "Total"), 4, 5), ';'); },
            "line 27, below the last team's line, holds every value but value 5: cells seem to have been moved up or "
            "down there (Insert or Delete Cells, \"shift cells down\" or \"up\"), which moves every value below them a "
            "team down or up; undo that and run again",
            {}},
        Shape{"CellDeletedWithANoteOnAnotherRow",
              sampleTeams,
              [](const Rows& rows) {
                  // Works on the sheet grid, so cell indices are value numbers.
                  Cells cells = sheetOf(rows);
                  // Removes team 5's value 8, moving values 9 to 48 one place left.
                  cells.at(4).erase(cells.at(4).begin() + 8);
                  // The note makes team 3's row 50 cells wide. calcSave then writes every row to
                  // that width, so team 5's last two cells are empty.
                  cells.at(2).push_back("checked");
                  return calcSave(cells, ',');
              },
              "line 5, team ELM: values 8 to 47 hold the values 9 to 48 that TEAMS.DB holds, and value 48 is empty: a "
              "value seems to have been deleted there (in a spreadsheet, Delete Cells with \"shift cells left\"), "
              "which moves every value after it one place left; put it back and run again",
              {}},
        Shape{"AnotherLeaguesLines",
              sampleTeams,
              [](const Rows& rows) { return calcSave(anotherLeague(rows, foreignMark), ','); },
              "the lines are marked with other abbreviations than this league's (\"XAQ\" on line 1, \"XBQ\" on "
              "line 2) and hold other values than this league's: the file seems to hold another league's lines; "
              "export this league's lines with lineexport and edit those",
              {}},
        Shape{"DecimalCommasSemicolon",
              sampleTeams,
              [](const Rows& rows) {
                  // Every value gets ",00". That is 26 × 48 = 1248 values, which the one warning
                  // reports as the first value plus 1247 others.
                  Cells cells = sheetOf(rows);
                  for (auto& row : cells)
                      for (std::size_t at = 1; at < row.size(); ++at)
                          row[at] += ",00";
                  // With ';' as the separator the comma needs no quotes, so each value is saved
                  // bare, such as 0,00.
                  return calcSave(cells, ';');
              },
              "",
              {"line 1, team ALD, value 1: \"0,00\" and 1247 other values are written with a decimal comma; each is "
               "read as the whole number before the comma"}},
        Shape{"DecimalCommasTabAndANumberMark",
              numberTeams,
              [](const Rows& rows) {
                  Cells cells = sheetOf(rows);
                  for (auto& row : cells) {
                      // stoi turns "001" into 1 and so on, as a spreadsheet saves a number-like
                      // mark.
                      row[0] = std::to_string(std::stoi(row[0]));
                      for (std::size_t at = 1; at < row.size(); ++at)
                          row[at] += ",00";
                  }
                  return calcSave(cells, '\t');
              },
              "",
              {"line 1, team 001, value 1: \"0,00\" and 1247 other values are written with a decimal comma; each is "
               "read as the whole number before the comma"}},
        Shape{"LinesEndedByCrAloneComma",
              sampleTeams,
              [](const Rows& rows) { return calcSave(sheetOf(rows), ',', true, "\r"); },
              "",
              {}},
        Shape{"NoteTwoColumnsRightOfValue48",
              sampleTeams,
              [](const Rows& rows) {
                  // Two empty cells and then the note: the note stands two columns right of value
                  // 48, at cell 51.
                  Cells cells = sheetOf(rows);
                  cells.at(4).insert(cells.at(4).end(), {"", "", "checked 3/4"});
                  return calcSave(cells, ':');
              },
              "",
              {}},
        Shape{"EmptyRowOfCells",
              sampleTeams,
              [](const Rows& rows) {
                  // A row of one empty cell. calcSave pads it, so it is written as a line of
                  // separators only, between teams 13 and 14.
                  Cells cells = sheetOf(rows);
                  cells.insert(cells.begin() + 13, std::vector<std::string>{""});
                  return calcSave(cells, ':');
              },
              "",
              {}},
        Shape{"RowOfTotalsLabelled",
              sampleTeams,
              [](const Rows& rows) { return calcSave(withTotals(rows, "Total"), ','); },
              "",
              {"line 27 is not read: it holds a number in each of the 48 value columns, as a row of totals does"}},
        Shape{"RowOfTotalsUnlabelled",
              sampleTeams,
              [](const Rows& rows) { return calcSave(withTotals(rows, ""), ':'); },
              "",
              {"line 27 is not read: it holds a number in each of the 48 value columns, as a row of totals does"}},
        Shape{"MarksASpreadsheetChangedComma",
              changedMarkTeams,
              [](const Rows& rows) { return calcSave(withChangedMarks(sheetOf(rows)), ','); },
              "",
              {"line 5 is marked \"03/04/2026\" but is read for team 5, 3/4"}},
        Shape{"MarksASpreadsheetChangedColonQuoted",
              changedMarkTeams,
              [](const Rows& rows) { return calcSave(withChangedMarks(sheetOf(rows)), ':', true); },
              "",
              {"line 5 is marked \"03/04/2026\" but is read for team 5, 3/4"}},
        Shape{"TwoTeamsOnOneTableRow",
              sampleTeams,
              [](const Rows& rows) {
                  // Team 6's cells, mark included, are appended to team 5's row, giving one row of
                  // 98 cells.
                  Cells cells = sheetOf(rows);
                  cells.at(4).insert(cells.at(4).end(), cells.at(5).begin(), cells.at(5).end());
                  // Team 6's own row is then removed, so the sheet has 25 rows.
                  cells.erase(cells.begin() + 5);
                  return calcSave(cells, ',');
              },
              "",
              {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Refusals that name what is really in the file.
INSTANTIATE_TEST_SUITE_P(
    TrueCauses, ImportShapeTest,
    ::testing::Values(
        // A line with an extra ":" at its end, then a value deleted from it:
        // value 48 is empty with only an empty cell after it, as a cell
        // deleted and the cells after it moved left leave it.
        Shape{"ValueDeletedFromALineWithAnExtraColon",
              sampleTeams,
              [](const Rows& rows) {
                  // Works on the text of the export, not on cells, so the ':' bytes can be edited
                  // directly.
                  std::vector<std::string> lines = linesOf(exportShape(rows));
                  std::string& line = lines.at(0);
                  line.insert(line.size() - 1, ":");
                  // Erases from offset 4, just after "ALD:", through value 1's ':'. For example,
                  // "ALD:0:1:…" becomes "ALD:1:…". The offset 4 holds only while the 3-byte
                  // abbreviation has no ':'.
                  line.erase(4, line.find(':', 4) + 1 - 4); // value 1 and its ":"
                  return joined(lines);
              },
              "line 1, team ALD: values 1 to 47 hold the values 2 to 48 that TEAMS.DB holds, and value 48 is empty: a "
              "value seems to have been deleted there (in a spreadsheet, Delete Cells with \"shift cells left\"), "
              "which moves every value after it one place left; put it back and run again",
              {}},
        // Form feeds for line ends, a value deleted from the line above a team
        // whose abbreviation holds LF: the form feed still ends that line.
        Shape{"FormFeedBeforeAnAbbreviationHoldingALineFeed",
              digitLineFeedTeams,
              [](const Rows& rows) {
                  Rows cut = rows;
                  // Team 10 loses its value 48, so its line has 47 values.
                  cut.at(9).pop_back(); // team 10's value 48
                  // Every line ends in a form feed instead of LF. Team 11's abbreviation ("7", LF,
                  // "L") holds an LF that this case expects to stay inside the abbreviation.
                  return exportShapeEndedBy(cut, "\f");
              },
              "line 10 holds 47 values, not 48",
              {}},
        Shape{
            "LineRebuiltWithSpaces",
            sampleTeams,
            [](const Rows& rows) {
                std::vector<std::string> lines = linesOf(exportShape(rows));
                std::string& line = lines.at(4);
                // Cuts the final ':' and LF, so replacing ':' with spaces leaves no trailing
                // blank.
                line.erase(line.size() - 2); // its last ":" and line end
                std::replace(line.begin(), line.end(), ':', ' ');
                // The LF goes back on, so only the separators of that one line differ.
                line += "\n";
                return joined(lines);
            },
            "line 5 holds 0 values, not 48: its values seem separated by spaces; lineimport reads values separated by "
            "\":\", \",\", \";\" or a tab",
            {}},
        Shape{
            "LinesSwappedOneHoldingAColon",
            oddTeams,
            [](const Rows& rows) {
                // Swaps team 4's line ("D:N") with team 5's (ELM). The refusal then has to quote a
                // mark that holds ':'.
                std::vector<std::string> lines = linesOf(exportShape(rows));
                std::swap(lines.at(3), lines.at(4));
                return joined(lines);
            },
            "line 4 carries ELM, team 5's abbreviation, while line 5 carries D:N: lines 4 and 5 seem to be swapped; if "
            "these values are meant for team 4, mark line 4 D:N",
            {}},
        Shape{"JoinedLinesBesideALineMissingAValue",
              sampleTeams,
              [](const Rows& rows) {
                  Rows lost = rows;
                  // Team 10 loses value 4, so its values 5 to 48 move one place left.
                  lost.at(9).erase(lost.at(9).begin() + 4);
                  std::vector<std::string> lines = linesOf(exportShape(lost));
                  lines.at(4).pop_back(); // line 5 joined with line 6
                  return joined(lines);
              },
              "line 9, team JNP: values 4 to 47 hold the values 5 to 48 that TEAMS.DB holds, and value 48 is empty: a "
              "value seems to have been deleted there (in a spreadsheet, Delete Cells with \"shift cells left\"), "
              "which moves every value after it one place left; put it back and run again",
              {}},
        Shape{"NulInAValue",
              sampleTeams,
              [](const Rows& rows) {
                  Rows nul = rows;
                  // A NUL is appended to team 7's value 12. The NUL is a real byte in the file,
                  // not a text end.
                  nul.at(6).at(12) += std::string(1, '\0');
                  return exportShape(nul);
              },
              "line 7, team GRV, value 12: holds a NUL byte, which no number holds; if the file was saved as UTF-16 "
              "(\"Unicode\") text, save it as ANSI or UTF-8 text and run again",
              {}},
        Shape{"Utf16WithABlankFirstLine",
              sampleTeams,
              [](const Rows& rows) {
                  std::string wide;
                  // The file starts with CR LF, so its first line is blank. Every byte is then
                  // followed by NUL, as in UTF-16 little-endian.
                  for (char c : "\r\n" + exportShape(rows))
                      wide += std::string(1, c) + '\0';
                  return wide;
              },
              "is saved as UTF-16 (\"Unicode\") text; save it as ANSI or UTF-8 text and run again",
              {}},
        Shape{"Utf16WithACharacterBeyondLatin1First",
              sampleTeams,
              [](const Rows& rows) {
                  // The comment gives these two bytes as U+0100, a character that needs both bytes
                  // of its UTF-16 unit.
                  std::string wide = std::string("\x00\x01", 2); // U+0100
                  // substr(1) drops the export's first byte, so the wide character takes its place
                  // before the rest is widened.
                  for (char c : exportShape(rows).substr(1))
                      wide += std::string(1, c) + '\0';
                  return wide;
              },
              "is saved as UTF-16 (\"Unicode\") text; save it as ANSI or UTF-8 text and run again",
              {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Files that were stored as meant before the grid was judged, and still are,
// byte for byte.
std::string lineEndsAs(std::string text, const std::vector<std::pair<int, std::string>>& ends)
{
    // Line numbers count from 1. Each named line's last byte, its LF, is replaced by the given
    // end, and an empty end joins the line to the next.
    std::vector<std::string> lines = linesOf(text);
    for (const auto& [line, end] : ends) {
        std::string& changed = lines.at(static_cast<std::size_t>(line - 1));
        changed.replace(changed.size() - 1, 1, end);
    }
    return joined(lines);
}

INSTANTIATE_TEST_SUITE_P(
    StillStoredAsMeant, ImportShapeTest,
    ::testing::Values(
        Shape{"LinesJoinedInAnEditor",
              sampleTeams,
              [](const Rows& rows) {
                  return lineEndsAs(exportShape(rows), {{5, " "}, {20, ""}});
              },
              "",
              {}},
        // A mark typed over that is no team's, its line wrapped right after it.
        Shape{"LineWrappedAfterATypedMark",
              sampleTeams,
              [](const Rows& rows) {
                  Rows typed = rows;
                  // "x9" is no team's mark, so the line is read for team 1 by its place and a
                  // warning names both.
                  typed.at(0).at(0) = "x9";
                  std::string text = exportShape(typed);
                  // The LF goes right after the first ':', so the mark stands alone on its line
                  // and the values follow on the next.
                  return text.insert(text.find(':') + 1, "\n");
              },
              "",
              {"line 1 is marked \"x9\" but is read for team 1, ALD"}},
        Shape{"LineWrappedAfterAColon",
              sampleTeams,
              [](const Rows& rows) {
                  std::string text = exportShape(rows);
                  std::size_t at = 0;
                  for (int line = 1; line < 6; ++line)
                      at = text.find('\n', at) + 1;
                  for (int colon = 0; colon < 20; ++colon)
                      at = text.find(':', at) + 1;
                  return text.insert(at, "\n");
              },
              "",
              {}},
        Shape{"FormFeedVerticalTabAndCrAloneForLineEnds",
              oddTeams,
              [](const Rows& rows) {
                  return lineEndsAs(exportShape(rows), {{2, "\f"}, {3, "\v"}, {7, "\r"}});
              },
              "",
              {}},
        // A form feed typed over a value is white space in that value, no line end.
        Shape{"FormFeedTypedOverAValue",
              sampleTeams,
              [](const Rows& rows) {
                  Rows typed = rows;
                  // The form feed replaces the whole cell, so the value is only white space and is
                  // read as empty.
                  typed.at(0).at(1) = "\f"; // ALD's value 1, which is 0
                  return exportShape(typed);
              },
              "",
              {"line 1, team ALD, value 1: is empty; 0 is stored"}},
        Shape{"TotalsAndASignatureAfterTheLines",
              sampleTeams,
              [](const Rows& rows) { return calcSave(withTotals(rows, "Total"), ':') + "-- checked by the league\n"; },
              "",
              {"line 27 is not read: it holds a number in each of the 48 value columns, as a row of totals does"}},
        // Lines ended by CR alone, and a team whose abbreviation begins with
        // LF: that CR and LF are no CR LF, the LF is the abbreviation's.
        Shape{"CrAloneBeforeAnAbbreviationBeginningWithALineFeed",
              lineFeedTeams,
              [](const Rows& rows) { return exportShapeEndedBy(rows, "\r"); },
              "",
              {}},
        // Blank lines of vertical tabs before a team whose abbreviation holds
        // LF: a vertical tab that opens a row is a blank line, and the
        // abbreviation starts the row after it.
        Shape{"BlankLinesOfVerticalTabsBeforeAnAbbreviationHoldingALineFeed",
              lineFeedTeams,
              [](const Rows& rows) {
                  // Teams 1 to 10 go first. Team 11, the one whose mark begins with LF, starts the
                  // rest.
                  Rows first(rows.begin(), rows.begin() + 10);
                  Rows rest(rows.begin() + 10, rows.end());
                  // The two extra vertical tabs make two blank lines just before team 11's line.
                  return exportShapeEndedBy(first, "\v") + "\v\v" + exportShapeEndedBy(rest, "\v");
              },
              "",
              {}},
        // Team 1's line wrapped right after its abbreviation, the bytes of a
        // byte-order mark: the values go on below, so those bytes are its mark.
        Shape{"LineWrappedRightAfterAnAbbreviationThatIsAByteOrderMark",
              byteOrderMarkTeams,
              [](const Rows& rows) { return exportShape(rows).insert(4, "\r\n"); },
              "",
              {}},
        // Team 1's line wrapped right after its abbreviation, which holds
        // NULs, in a file with a byte-order mark: its NULs are no UTF-16.
        Shape{"LineWrappedRightAfterAnAbbreviationHoldingNuls",
              nulsTeams,
              [](const Rows& rows) { return "\xEF\xBB\xBF" + exportShape(rows).insert(4, "\n"); },
              "",
              {}},
        // Team 1's abbreviation begins with FF FE, and the lines of teams 2
        // and 3, a NUL in the latter's abbreviation, are joined to its line.
        Shape{"LinesJoinedToALineThatBeginsLikeUtf16",
              utf16MarkTeams,
              [](const Rows& rows) {
                  return lineEndsAs(exportShape(rows), {{1, " "}, {2, " "}});
              },
              "",
              {}},
        // A tab file with text quoted: team 10's quoted abbreviation begins
        // with the bytes of team 6's (without its NUL) and a tab.
        Shape{"QuotedAbbreviationBeginningWithAnotherTeamsAndATab",
              quoteAndTabTeams,
              [](const Rows& rows) {
                  // A tab save with whole, quoted abbreviations. Team 6's mark holds a quote,
                  // which cellText doubles.
                  Save save;
                  save.separator = '\t';
                  save.splitAbbreviations = false;
                  return spreadsheetShape(rows, save);
              },
              "",
              {}},
        // Every line ended by a vertical tab: after a signature's one cell it
        // ends the line too, so the totals below stay a row of their own.
        Shape{"SignatureAndTotalsWithVerticalTabsForLineEnds",
              sampleTeams,
              [](const Rows& rows) {
                  // Totals with an empty label, so the totals row starts with the separator.
                  Cells cells = withTotals(rows, "");
                  cells.insert(cells.end() - 1, {{"-- checked by 215", ""}, {"-- checked by 230", ""}});
                  return exportShapeEndedBy(cells, "\v");
              },
              "",
              {"line 29 is not read: it holds a number in each of the 48 value columns, as a row of totals does"}},
        Shape{"TextAndNulBytesAfterTheLastLine",
              sampleTeams,
              [](const Rows& rows) { return exportShape(rows) + "see you next week\n" + std::string(64, '\0'); },
              "",
              {}},
        Shape{"NotesHoldingDigits",
              sampleTeams,
              [](const Rows& rows) {
                  std::vector<std::string> lines = linesOf(exportShape(rows));
                  // The notes are inserted before the LF, so they follow the line's final ':' and
                  // hold digits.
                  lines.at(2).insert(lines.at(2).size() - 1, "PP line 2");
                  lines.at(7).insert(lines.at(7).size() - 1, " checked 3/4");
                  return joined(lines);
              },
              "",
              {}},
        Shape{"ExportOfALeagueOfNumbers", numberTeams, exportShape, "", {}},
        Shape{"NumbersSavedAsNumbers",
              numberTeams,
              [](const Rows& rows) {
                  Cells cells = sheetOf(rows);
                  // stoi turns each "001"-style mark into the bare number a spreadsheet saves.
                  for (auto& row : cells)
                      row[0] = std::to_string(std::stoi(row[0]));
                  return calcSave(cells, ',');
              },
              "",
              {}},
        Shape{"ExportOfABlankLeague", blankTeams, exportShape, "", {}},
        Shape{"BlankLeagueSavedTrimmed",
              blankTeams,
              [](const Rows& rows) {
                  Cells cells = sheetOf(rows);
                  // Every blank mark becomes an empty cell, as a spreadsheet that trims blanks
                  // would save it.
                  for (auto& row : cells)
                      row[0].clear();
                  return calcSave(cells, ';');
              },
              "",
              {}},
        Shape{"FirstAbbreviationLikeAUtf16ByteOrderMark",
              [] {
                  // The literal is split for the same reason as in utf16MarkTeams: so 'A' is not
                  // read as part of the \xFE escape.
                  return sampleTeams().abbreviation(0, "\xFF\xFE"
                                                       "A");
              },
              exportShape,
              "",
              {}},
        // Text typed over the first value leaves the first line 8-bit text.
        Shape{"FirstAbbreviationLikeAUtf16ByteOrderMarkBeforeTypedText",
              [] {
                  return sampleTeams().abbreviation(0, "\xFF\xFE"
                                                       "A");
              },
              [](const Rows& rows) {
                  Rows typed = rows;
                  // Text is typed over team 1's value 1, so that value is stored as 0, as the
                  // warning says.
                  typed.at(0).at(1) = "x1";
                  return calcSave(sheetOf(typed), ';');
              },
              "",
              {"line 1, team \xFF\xFE"
               "A, value 1: \"x1\" holds no number; 0 is stored"}},
        // A NUL in another team's abbreviation is no UTF-16 of team 1's line.
        Shape{"FirstAbbreviationLikeAUtf16ByteOrderMarkAndANulInAnother",
              [] {
                  return sampleTeams()
                      .abbreviation(0, "\xFF\xFE"
                                       "A")
                      .abbreviation(1, std::string("B\0C", 3));
              },
              [](const Rows& rows) {
                  Rows typed = rows;
                  typed.at(0).at(1) = "x1";
                  std::string text = exportShape(typed);
                  text.at(text.find('\n')) = '\v'; // a line end where it opens a cell
                  return text;
              },
              "",
              {"line 1, team \xFF\xFE"
               "A, value 1: \"x1\" holds no number; 0 is stored"}},
        Shape{"FirstAbbreviationLikeAUtf8ByteOrderMark",
              [] { return sampleTeams().abbreviation(0, "\xEF\xBB\xBF"); },
              [](const Rows& rows) { return "\xEF\xBB\xBF" + calcSave(sheetOf(rows), ','); },
              "",
              {}},
        // The mark of a UTF-8 save before an empty row: the abbreviation's row follows.
        Shape{"FirstAbbreviationLikeAUtf8ByteOrderMarkBeforeAnEmptyRow",
              [] { return sampleTeams().abbreviation(0, "\xEF\xBB\xBF"); },
              [](const Rows& rows) {
                  // The byte-order mark is followed by a row of 49 empty cells (48 commas) and
                  // then the table, so team 1's row is the second line.
                  return "\xEF\xBB\xBF" + std::string(48, ',') + "\n" + calcSave(sheetOf(rows), ',');
              },
              "",
              {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A note typed in the first cell below the lines.
Cells withNoteRow(Cells cells, const std::string& note)
{
    // The note row holds one cell. calcSave pads it to the sheet's width.
    cells.push_back({note});
    return cells;
}
// A note right of a row's value 48, in the column after it.
Cells withNoteAfterValue48(Cells cells, std::size_t row, const std::string& note)
{
    // Pads the row to 49 cells, the abbreviation and 48 values, so the note lands at cell 50, just
    // after value 48.
    cells.at(row).resize(49);
    cells.at(row).push_back(note);
    return cells;
}
// Delete Cells with "shift cells left" at one cell of a row.
Cells shiftedLeft(Cells cells, std::size_t row, std::size_t column)
{
    // Removes one cell, moving the rest of the row one place left. Other rows are left as they
    // are.
    cells.at(row).erase(cells.at(row).begin() + static_cast<std::ptrdiff_t>(column));
    return cells;
}

// A league of 26 teams with two pairs of abbreviations alike but for NULs
// and blanks: "MT\0" beside "MT ", "SJ\0" beside "\0SJ".
TeamsFile lookAlikeTeams()
{
    // Teams 4 and 5, and teams 11 and 12, get marks that differ only in NULs and blanks. Each pair
    // is later swapped to test how marks are matched.
    return sampleTeams()
        .abbreviation(3, "MT\0"s)
        .abbreviation(4, "MT ")
        .abbreviation(10, "SJ\0"s)
        .abbreviation(11, "\0SJ"s);
}
// Only team 13's mark is blank, so the other 25 marks still match.
TeamsFile oneBlankTeam() { return sampleTeams().abbreviation(12, "   "); }

// The shapes in which cells moved (a cell deleted or inserted, a row or a
// column), told by the footprint they leave and by the league's current
// lines; and what looks alike but moves nothing.
INSTANTIATE_TEST_SUITE_P(
    MovedCells, ImportShapeTest,
    ::testing::Values(
        Shape{"AnotherLeagueSharingAMark",
              sampleTeams,
              [](const Rows& rows) {
                  // Row 2 keeps its real mark, CIN, while every other row and every value is
                  // foreign.
                  return calcSave(
                      anotherLeague(rows, [&](std::size_t row) { return row == 2 ? rows[2][0] : foreignMark(row); }),
                      ',');
              },
              "the lines are marked with other abbreviations than this league's (\"XAQ\" on line 1, \"XBQ\" on "
              "line 2) and hold other values than this league's: the file seems to hold another league's lines; "
              "export this league's lines with lineexport and edit those",
              {}},
        Shape{"AnotherLeagueWithNumbersForMarks",
              sampleTeams,
              [](const Rows& rows) {
                  // Rows 0 to 6 are marked "1" to "7", and the rest get foreign marks.
                  return calcSave(
                      anotherLeague(
                          rows, [](std::size_t row) { return row < 7 ? std::to_string(row + 1) : foreignMark(row); }),
                      ',');
              },
              "the lines are marked with other abbreviations than this league's (\"1\" on line 1, \"2\" on "
              "line 2) and hold other values than this league's: the file seems to hold another league's lines; "
              "export this league's lines with lineexport and edit those",
              {}},
        Shape{"AnotherLeagueWithAnAbbreviationInSmallLettersElsewhere",
              sampleTeams,
              [](const Rows& rows) {
                  // Row 9 gets ALD's mark in small letters, and every other row a foreign mark.
                  return calcSave(
                      anotherLeague(rows,
                                    [](std::size_t row) { return row == 9 ? std::string("ald") : foreignMark(row); }),
                      ',');
              },
              "the lines are marked with other abbreviations than this league's (\"XAQ\" on line 1, \"XBQ\" on "
              "line 2) and hold other values than this league's: the file seems to hold another league's lines; "
              "export this league's lines with lineexport and edit those",
              {}},
        Shape{"OwnLinesRenamed",
              sampleTeams,
              [](const Rows& rows) {
                  // The marks change but the values stay the league's own, so each line is read by
                  // its place and a warning is given.
                  Cells cells = sheetOf(rows);
                  for (std::size_t row = 0; row < cells.size(); ++row)
                      cells[row][0] = "Team " + std::to_string(row + 1);
                  return calcSave(cells, ',');
              },
              "",
              {"the lines are marked with other names than this league's abbreviations (\"Team 1\" on line 1, "
               "\"Team 2\" on line 2) but hold this league's lines: each line is read for the team of its place"}},
        // Insert Cells "shift cells down" at team 14's value 13 above a copy
        // of a line pasted below the lines, the row it pushed below the copy
        // deleted: the copy hides the pushed value, the column tells the shift.
        Shape{"CellsShiftedDownIntoACopyBelowTheLines",
              sampleTeams,
              [](const Rows& rows) {
                  Cells cells = sheetOf(rows);
                  // A copy of team 19's row is appended as row 27.
                  cells.push_back(cells.at(18));
                  // Shifts column 13 down from team 14's row. The copy takes team 26's value 13,
                  // and an added row 28 takes the copy's own value 13.
                  cells = shiftedDown(cells, 13, 13);
                  // Dropping row 28 loses the pushed value, so only the empty cell and the
                  // column's one-team offset show the shift.
                  cells.pop_back();
                  return calcSave(cells, ',');
              },
              "line 14, team NTH, value 13: is empty, and each value below it in its column is the value of the team "
              "above: a cell seems to have been inserted there with Insert Cells and \"shift cells down\", which moves "
              "every value below it a team down; remove it (Delete Cells, \"shift cells up\") and run again",
              {}},
        Shape{"CellsShiftedDownAboveANoteRow",
              sampleTeams,
              [](const Rows& rows) {
                  // The note row is padded to reach column 5, so team 26's value 5 lands beside
                  // the note. shiftedDown's added row then holds only the note row's empty cell.
                  return calcSave(shiftedDown(withNoteRow(sheetOf(rows), "checked by Ann"), 4, 5), ',');
              },
              "line 27, below the last team's line, holds value 5 beside its note (\"checked by Ann\"): cells seem to "
              "have been inserted there with Insert Cells and \"shift cells down\", "
              "which moves every value below them a team down; remove the inserted cells (Delete Cells, \"shift "
              "cells up\") and run again",
              {}},
        Shape{"CellsShiftedDownInALeagueWithABlankAbbreviation",
              oneBlankTeam,
              [](const Rows& rows) { return calcSave(shiftedDown(sheetOf(rows), 4, 5), ':'); },
              "line 27, below the last team's line, holds value 5 alone: cells seem to have been inserted there with "
              "Insert Cells and \"shift cells down\", which moves every value below them a team down; remove the "
              "inserted cells (Delete Cells, \"shift cells up\") and run again",
              {}},
        Shape{
            "CellDeletedInARowWithANote",
            sampleTeams,
            [](const Rows& rows) {
                // The note goes after value 48 first, and then value 9 is deleted. That pulls the
                // note into value 48's place, as the refusal quotes.
                return calcSave(shiftedLeft(withNoteAfterValue48(sheetOf(rows), 4, "checked"), 4, 9), ',');
            },
            "line 5, team ELM: values 9 to 47 hold the values 10 to 48 that TEAMS.DB holds, and value 48 holds "
            "\"checked\": a value seems to have been deleted there (in a spreadsheet, Delete Cells with \"shift cells "
            "left\"), which moves every value after it one place left; put it back and run again",
            {}},
        Shape{"CellDeletedInASheetWhoseRowsAllHaveNotes",
              sampleTeams,
              [](const Rows& rows) {
                  Cells cells = sheetOf(rows);
                  // Every row gets an "ok" note, so only team 5's row is shorter after the
                  // deletion.
                  for (std::size_t row = 0; row < cells.size(); ++row)
                      cells = withNoteAfterValue48(cells, row, "ok");
                  return calcSave(shiftedLeft(cells, 4, 9), ',');
              },
              "line 5, team ELM: values 9 to 47 hold the values 10 to 48 that TEAMS.DB holds, and value 48 holds "
              "\"ok\": a value seems to have been deleted there (in a spreadsheet, Delete Cells with \"shift cells "
              "left\"), which moves every value after it one place left; put it back and run again",
              {}},
        Shape{
            "ColumnADeletedBesideANoteColumn",
            sampleTeams,
            [](const Rows& rows) {
                Cells cells = sheetOf(rows);
                for (std::size_t row = 0; row < cells.size(); ++row)
                    cells = withNoteAfterValue48(cells, row, "ok");
                // Erasing cell 0 from every row removes the abbreviation column. Every value moves
                // one place left, and "ok" takes value 48's place.
                for (auto& row : cells)
                    row.erase(row.begin());
                return calcSave(cells, ',');
            },
            "on 26 lines the values stand one place left of TEAMS.DB's (line 1: values 1 to 47 hold the values 2 to 48 "
            "that TEAMS.DB holds, and value 48 holds \"ok\"): a column seems to have been deleted; undo that and "
            "run again",
            {}},
        Shape{"CellsShiftedUpInRowsEndingInTheirSeparator",
              sampleTeams,
              [](const Rows& rows) {
                  // Shifts column 3 up from team 5. ZEN's value 3 is emptied and each row keeps
                  // the export's trailing ':'.
                  const Cells cells = shiftedUp(sheetOf(rows), 4, 3);
                  return exportShapeEndedBy(cells, "\n");
              },
              "line 26, team ZEN, value 3: is empty, as Delete Cells with \"shift cells up\" leaves the last team's "
              "cell, which moves every value below the deleted one a team up; if value 3 is meant to be empty, type 0 "
              "in it and run again",
              {}},
        Shape{
            "CopyOfTheLastLineBelowThenCellsShiftedUp",
            sampleTeams,
            [](const Rows& rows) {
                Cells cells = sheetOf(rows);
                // A copy of team 26's row is appended, so the shift up moves the copy's value 5
                // into team 26's row and empties the copy's.
                cells.push_back(cells.back());
                return calcSave(shiftedUp(cells, 4, 5), ',');
            },
            "line 27, below the last team's line, holds every value but value 5: cells seem to have been moved up or "
            "down there (Insert or Delete Cells, \"shift cells down\" or \"up\"), which moves every value below them a "
            "team down or up; undo that and run again",
            {}},
        Shape{"HeaderRowInABlankLeague",
              blankTeams,
              [](const Rows& rows) {
                  Cells cells = sheetOf(rows);
                  // A header row with an empty label goes above a league whose marks are all
                  // blank.
                  cells.insert(cells.begin(), headerCells(""));
                  return calcSave(cells, ',');
              },
              "",
              {}},
        Shape{"LastLineDeletedAboveATotalsRow",
              sampleTeams,
              [](const Rows& rows) {
                  // Only the first 25 teams are kept, and the totals row sums just those 25.
                  Rows first25(rows.begin(), rows.end() - 1);
                  return calcSave(withTotals(first25, "Total"), ',');
              },
              "the file ends after the lines of 25 of the 26 teams (line 25 is the last); line 26 holds the totals of "
              "the lines above it, no team's line",
              {}},
        Shape{"RowInsertedAmongABlankLeaguesLines",
              blankTeams,
              [](const Rows& rows) {
                  Cells cells = sheetOf(rows);
                  // An empty mark, then values 1 to 48 taken mod 7 (1, 2, …, 6, 0, 1, …), which
                  // are no totals of the rows above.
                  std::vector<std::string> row{""};
                  for (int value = 1; value <= 48; ++value)
                      row.push_back(std::to_string(value % 7));
                  // Inserted before team 10's row, so it moves teams 10 to 26 one line down.
                  cells.insert(cells.begin() + 9, row);
                  return calcSave(cells, ',');
              },
              "line 27 holds a number in each of the 48 value columns but no team's abbreviation, and they are no "
              "totals of the lines above it: a line seems to have been added or pasted among the teams' lines, which "
              "moves every line below it a team down; remove the line that is no team's and run again",
              {}},
        Shape{"CellsShiftedUpInLineexportsShapeBesideAWrappedLine",
              sampleTeams,
              [](const Rows& rows) {
                  // Shifts column 7 up from team 5 in the export's shape, which leaves ZEN's value
                  // 7 empty.
                  std::string text = exportShape(shiftedUp(sheetOf(rows), 4, 7));
                  const std::size_t line23 = [&] {
                      std::size_t at = 0;
                      for (int line = 0; line < 22; ++line)
                          at = text.find('\n', at) + 1;
                      return at;
                  }();
                  text.insert(text.find(':', line23) + 1, "\n"); // wrapped right after its abbreviation
                  return text;
              },
              "line 27, team ZEN, value 7: is empty, as Delete Cells with \"shift cells up\" leaves the last team's "
              "cell, which moves every value below the deleted one a team up; if value 7 is meant to be empty, type 0 "
              "in it and run again",
              {}},
        Shape{"EmptyCellInsertedInARowOfASheetWithANoteColumn",
              sampleTeams,
              [](const Rows& rows) {
                  Cells cells = sheetOf(rows);
                  for (std::size_t row = 0; row < cells.size(); ++row)
                      cells = withNoteAfterValue48(cells, row, "ok");
                  // An empty cell goes before team 5's value 6, so its row gains one cell over the
                  // other rows with notes.
                  cells.at(4).insert(cells.at(4).begin() + 6, "");
                  return calcSave(cells, ',');
              },
              "line 5 holds 49 values, not 48: \"255\" stands after value 48 (column AX); if this is a note, give it a "
              "word; if a cell was inserted, remove it",
              {}},
        Shape{"CopyOfALineBelowABlankLeaguesLines",
              blankTeams,
              [](const Rows& rows) {
                  Cells cells = sheetOf(rows);
                  // A copy of team 6's row is appended below a league whose marks are all blank,
                  // so the copy has no mark to tell it from a team's line.
                  cells.push_back(cells.at(5));
                  return calcSave(cells, ',');
              },
              "line 27 holds a number in each of the 48 value columns but no team's abbreviation, and they are no "
              "totals of the lines above it: a line seems to have been added or pasted among the teams' lines, which "
              "moves every line below it a team down; remove the line that is no team's and run again",
              {}},
        Shape{"LookAlikeMarksSwapped",
              lookAlikeTeams,
              [](const Rows& rows) {
                  Rows swapped = rows;
                  // Swaps the "MT" pair (teams 4 and 5) and the "SJ" pair (teams 11 and 12). The
                  // refusal names the first pair only.
                  std::swap(swapped.at(3), swapped.at(4));
                  std::swap(swapped.at(10), swapped.at(11));
                  return exportShape(swapped);
              },
              "line 4 carries MT, team 5's abbreviation, while line 5 carries MT\0: lines 4 and 5 seem to be swapped; "
              "if these values are meant for team 4, mark line 4 MT\0"s,
              {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Edits that move no value, read as the format reads them.
INSTANTIATE_TEST_SUITE_P(
    NothingMoved, ImportShapeTest,
    ::testing::Values(
        Shape{"TwoValuesSwapped",
              sampleTeams,
              [](const Rows& rows) {
                  Rows swapped = rows;
                  // Team 8's values 3 and 4 trade cells.
                  std::swap(swapped.at(7).at(3), swapped.at(7).at(4));
                  return calcSave(sheetOf(swapped), ',');
              },
              "",
              {},
              [](TeamsFile teams) {
                  // `at` reads the league's original bytes through the captured reference.
                  // withEdit takes its own copy, so the swap uses values from before the edit.
                  const auto at = [&](std::size_t value) { return teams.bytes().at(744 * 7 + 188 + value); };
                  const std::uint8_t third = at(2), fourth = at(3);
                  // Lines block indices 2 and 3 are values 3 and 4. Each gets the other's old byte
                  // on top of the one edit.
                  return withEdit(teams).linesBlockByte(7, 2, fourth).linesBlockByte(7, 3, third);
              }},
        Shape{"ARowEqualToTheOneAbove",
              sampleTeams,
              [](const Rows& rows) {
                  Rows copied = rows;
                  // Team 10's 48 values become team 9's. Its mark stays JNP.
                  for (std::size_t value = 1; value <= 48; ++value)
                      copied.at(9).at(value) = copied.at(8).at(value);
                  return calcSave(sheetOf(copied), ',');
              },
              "",
              {},
              [](TeamsFile teams) { return copyLines(withEdit(teams), 8, 9); }},
        Shape{"RoundNoteBelowTheLines",
              sampleTeams,
              [](const Rows& rows) { return exportShape(rows) + "Round:3:\n"; },
              "",
              {"line 27 is not read; check that no line was duplicated"}},
        Shape{"NoteInColumnCBelowTheLines",
              sampleTeams,
              [](const Rows& rows) { return exportShape(rows) + "::17 Dec, checked by Ann\n"; },
              "",
              {}},
        Shape{"SignatureRowOpeningWithTheSeparator",
              sampleTeams,
              [](const Rows& rows) { return calcSave(sheetOf(rows), ',') + ",Signed Ann\n"; },
              "",
              {}},
        Shape{"CommentLineBetweenTwoLines",
              sampleTeams,
              [](const Rows& rows) {
                  std::vector<std::string> lines = linesOf(exportShape(rows));
                  lines.insert(lines.begin() + 13, "# second half of the league\n");
                  lines.insert(lines.begin() + 20, "----------------\n");
                  return joined(lines);
              },
              "",
              {}},
        Shape{"LineWrappedAfterASeparatorAndATab",
              sampleTeams,
              [](const Rows& rows) {
                  std::string text = exportShape(rows);
                  const std::size_t line12 = linesOf(text).at(0).size() * 0; // placeholder
                  (void)line12;
                  std::size_t at = 0;
                  for (int line = 0; line < 11; ++line)
                      at = text.find('\n', at) + 1;
                  std::size_t colon = at;
                  // Passes the abbreviation's ':' and the first four values' ':' characters.
                  for (int field = 0; field < 5; ++field)
                      colon = text.find(':', colon) + 1;
                  text.insert(colon, "\t\n");
                  return text;
              },
              "",
              {}},
        Shape{"HeaderRowOfNumbersWithDecimalCommas",
              sampleTeams,
              [](const Rows& rows) {
                  Cells cells = sheetOf(rows);
                  cells.insert(cells.begin() + 7,
                               headerCells("team", [](int value) { return std::to_string(value) + ",00"; }));
                  return calcSave(cells, ';');
              },
              "",
              {}},
        Shape{"HeaderRowAboveATeamWhoseAbbreviationIsNulsAndBlanks",
              [] { return sampleTeams().abbreviation(3, " \0\0"s); },
              [](const Rows& rows) {
                  std::vector<std::string> lines = linesOf(exportShape(rows));
                  // A colon header with the export's trailing ':' goes just above team 4's line,
                  // whose mark is a blank and two NULs.
                  lines.insert(lines.begin() + 3, joinedCells(headerCells(""), ':') + ":\n");
                  return joined(lines);
              },
              "",
              {}},
        Shape{"CopyOfALineWithTextTypedBelowTheLines",
              sampleTeams,
              [](const Rows& rows) {
                  Rows typed = rows;
                  // "x0" replaces team 7's value 8, so that value is stored as 0. The expected
                  // bytes set lines block index 7 to 0.
                  typed.at(6).at(8) = "x0";
                  Cells cells = sheetOf(typed);
                  cells.push_back(cells.at(6));
                  return calcSave(cells, ',');
              },
              "",
              {"line 27 is not read; check that no line was duplicated",
               "line 7, team GRV, value 8: \"x0\" holds no number; 0 is stored"},
              [](TeamsFile teams) { return withEdit(teams).linesBlockByte(6, 7, 0); }},
        Shape{"FirstMarkTypedAsADecimalInATabSave",
              numberTeams,
              [](const Rows& rows) {
                  Cells cells = sheetOf(rows);
                  for (auto& row : cells)
                      for (std::size_t value = 1; value < row.size(); ++value)
                          row[value] += ",00";
                  cells.at(0).at(0) = "1,5";
                  return calcSave(cells, '\t');
              },
              "",
              {"line 1 is marked \"1,5\" but is read for team 1, 001",
               "line 1, team 001, value 1: \"0,00\" and 1247 other values are written with a decimal comma; each is "
               "read as the whole number before the comma"}},
        Shape{"HeaderRowAfterAByteOrderMarkWhereTeam1IsItsBytes",
              byteOrderMarkTeams,
              [](const Rows& rows) {
                  // The byte-order mark and a header of bare numbers separated by ';' come before
                  // the table, with team 1's mark being the mark's own bytes.
                  return "\xEF\xBB\xBF" + joinedCells(headerCells(""), ';') + "\n" + calcSave(sheetOf(rows), ';');
              },
              "",
              {}},
        Shape{"CopyOfALineWithAnEmptyCellBelowTheLines",
              sampleTeams,
              [](const Rows& rows) {
                  Rows typed = rows;
                  // Team 11's value 39 is emptied, so it is stored as 0 (lines block index 38),
                  // and the copy below keeps the empty cell.
                  typed.at(10).at(39) = "";
                  Cells cells = sheetOf(typed);
                  cells.push_back(cells.at(10));
                  return calcSave(cells, ':');
              },
              "",
              {"line 27 is not read; check that no line was duplicated",
               "line 11, team KST, value 39: is empty; 0 is stored"},
              [](TeamsFile teams) { return withEdit(teams).linesBlockByte(10, 38, 0); }},
        Shape{"QuotedHeaderAfterAByteOrderMarkWhereTeam1IsItsBytes",
              byteOrderMarkTeams,
              [](const Rows& rows) {
                  // Each header number is quoted, as in "1,00", so the comma inside it is not read
                  // as a separator.
                  const auto quoted = [](int value) { return "\"" + std::to_string(value) + ",00\""; };
                  return "\xEF\xBB\xBF" + joinedCells(headerCells("", quoted), ',') + "\n" +
                         calcSave(sheetOf(rows), ',');
              },
              "",
              {}},
        Shape{"CopyOfAWrappedLineBelowTheLines",
              sampleTeams,
              [](const Rows& rows) {
                  std::vector<std::string> lines = linesOf(exportShape(rows));
                  std::string wrapped = lines.at(2);
                  std::size_t colon = 0;
                  for (int field = 0; field < 12; ++field)
                      colon = wrapped.find(':', colon) + 1;
                  wrapped.insert(colon, "\t\n");
                  lines.at(2) = wrapped;
                  lines.push_back(wrapped);
                  return joined(lines);
              },
              "",
              {"line 28 is not read; check that no line was duplicated"}},
        Shape{"CrAfterEachValueOfOneLine",
              sampleTeams,
              [](const Rows& rows) {
                  Rows typed = rows;
                  // A CR after each of team 9's values, before its ':', without ending the line.
                  for (std::size_t value = 1; value <= 48; ++value)
                      typed.at(8).at(value) += "\r";
                  return exportShape(typed);
              },
              "",
              {}},
        Shape{"HeaderJoinedToALine",
              sampleTeams,
              [](const Rows& rows) {
                  std::vector<std::string> lines = linesOf(exportShape(rows));
                  // A colon header and ": " go in front of team 11's line, on that same line.
                  lines.at(10).insert(0, joinedCells(headerCells(""), ':') + ": ");
                  return joined(lines);
              },
              "",
              {}},
        Shape{"NumbersWithAPointOrALetterO",
              sampleTeams,
              [](const Rows& rows) {
                  Rows typed = rows;
                  // "7.0" is read as 7 and "1O" (letter O) as 1. The expected bytes set lines
                  // block indices 1 and 2 to these.
                  typed.at(6).at(2) = "7.0";
                  typed.at(6).at(3) = "1O";
                  return calcSave(sheetOf(typed), ',');
              },
              "",
              {"line 7, team GRV, value 2: \"7.0\" is read as 7; what follows its digits is not read",
               "line 7, team GRV, value 3: \"1O\" is read as 1; what follows its digits is not read"},
              [](TeamsFile teams) { return withEdit(teams).linesBlockByte(6, 1, 7).linesBlockByte(6, 2, 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The one decision between readings of the file in its dialects.
INSTANTIATE_TEST_SUITE_P(
    Readings, ImportShapeTest,
    ::testing::Values(
        // Rows pasted from a file of CR lines into one of LF lines: the
        // reading with a CR alone ending lines finds every team's line.
        Shape{"CommaSaveWithRowsPastedFromAFileOfCrLines",
              sampleTeams,
              [](const Rows& rows) {
                  std::vector<std::string> lines = linesOf(calcSave(sheetOf(rows), ','));
                  std::string text;
                  for (std::size_t line = 0; line < lines.size(); ++line)
                      text += lines[line].substr(0, lines[line].size() - 1) + (line >= 13 ? "\r" : "\n");
                  return text;
              },
              "",
              {}},
        // Readings tied on their marks that give different values: a blank
        // league whose values each follow a tab, a ":" and a space reads 26
        // lines cut at ":" and 26 cut at the tab.
        Shape{"BlankLeagueThatReadsTwoWays",
              blankTeams,
              [](const Rows& rows) {
                  // Each value is preceded by a tab, a ':' and a space. With blank marks, cutting
                  // at ':' and cutting at the tab both find 26 lines but different values.
                  std::string text;
                  for (const auto& row : rows) {
                      text += row.at(0);
                      for (std::size_t value = 1; value <= 48; ++value)
                          text += "\t: " + row.at(value);
                      text += "\n";
                  }
                  return text;
              },
              "the file reads as the teams' lines in two ways that give different values (values separated by "
              "\":\", or values separated by a tab); save the sheet again as text with one separator",
              {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that is no lines text, saved as importlines.txt, is named as what it
// is: gamesheet's two reports of the sample league, a spreadsheet's own file.
TEST(ImportOfAnotherKindOfFile, IsRefusedNamingWhatItIs)
{
    TempFolder folder;
    sampleLeague().writeTo(folder.data());
    // gamesheet writes its two reports into the folder, and those reports are then offered as
    // importlines.txt.
    ASSERT_EQ(runProgram(GAMESHEET_PROGRAM, folder, "1042 3\n").exitStatus, 0);
    // TEAMS.DB is read after gamesheet has run, so the comparison checks only what lineimport does
    // to it.
    const std::string teams = readFile(folder.data() / "TEAMS.DB");
    const struct {
        std::string text;
        std::string refusal;
    } cases[] = {
        {readFile(folder.data() / "gamestats.txt"),
         "holds the box score that gamesheet writes (gamestats.txt), not lines: run lineexport, edit exportlines.txt "
         "and save it as importlines.txt"},
        {readFile(folder.data() / "gamesummarystats.txt"),
         "holds the event summary that gamesheet writes (gamesummarystats.txt), not lines: run lineexport, edit "
         "exportlines.txt and save it as importlines.txt"},
        {"PK\x03\x04\x14\0\0\0\x08\0"s + "mimetypeapplication/vnd.oasis.opendocument.spreadsheet",
         "is a spreadsheet's own file (.xlsx or .ods), not text: save the sheet as text (CSV) under the name "
         "importlines.txt and run again"},
    };
    // All three cases share one folder. Each writes over importlines.txt, and since each is
    // refused, TEAMS.DB must stay the same throughout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        writeFile(folder.data() / "importlines.txt", c.text);
        const RunResult result = runProgram(LINEIMPORT_PROGRAM, folder, "\n");
        EXPECT_EQ(result.err, "lineimport: importlines.txt: " + c.refusal + "; TEAMS.DB was left unchanged\n");
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(readFile(folder.data() / "TEAMS.DB"), teams);
    }
}

// A preview says what it is in its first line and what a real run would do in
// its last; on a console its list is capped like the import's summary, to a
// pipe it is whole.
TEST(ImportPreview, SaysWhatItIsAndCapsItsListOnAConsole)
{
    TempFolder folder;
    const TeamsFile teams = sampleTeams();
    writeFile(folder.data() / "TEAMS.DB", std::string(teams.bytes().begin(), teams.bytes().end()));
    Rows rows = rowsOf(teams);
    // Values 1 to 10 of teams 1 to 3 become 99, which gives 30 changes, ten on each team's line.
    for (int team = 0; team < 3; ++team)
        for (std::size_t value = 1; value <= 10; ++value)
            rows.at(static_cast<std::size_t>(team)).at(value) = "99";
    writeFile(folder.data() / "importlines.txt", exportShape(rows));

    // -n asks for a preview. With an empty stdin the output goes to a pipe, where the list is
    // expected whole.
    const RunResult piped = runWithArguments(LINEIMPORT_PROGRAM, folder, "", {"-n"});
    const std::vector<std::string> lines = linesOf(withBackupNamesMasked(piped.out));
    // Six lines: the preview line, the read line, one line for each of the three changed teams,
    // and the closing line.
    ASSERT_EQ(lines.size(), 6u) << piped.out;
    EXPECT_EQ(lines.front(), importPreviewLine);
    EXPECT_EQ(lines.at(1), linesReadLine);
    // Only the first 20 characters are compared, which ends inside "99". ALD's value 1 was 0.
    EXPECT_EQ(lines.at(2).substr(0, 20), "ALD: value 1: 0 -> 9");
    // CIN's value 1 was 2. The trailing comma shows that more changes follow on that line.
    EXPECT_EQ(lines.at(4).substr(0, 22), "CIN: value 1: 2 -> 99,");
    EXPECT_EQ(lines.back(), "A real run would write these changes into TEAMS.DB and keep the TEAMS.DB they replace as "
                            "backups/TEAMS-*.DB.\n");
    EXPECT_EQ(piped.exitStatus, 0);

#ifdef _WIN32
    GTEST_SKIP() << "no pseudo-terminal to run the preview on";
#else
    // script is needed to give lineimport a pseudo-terminal. Without it the terminal half is
    // skipped, not failed.
    if (std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no script (util-linux) to run the preview on a terminal";
    // script gives the program a terminal of its own and copies what it shows.
    const std::filesystem::path shown = folder.root() / "terminal.txt";
    // script -qec runs the quoted command on its own terminal and stays quiet. Its output goes to
    // terminal.txt and its stdin is /dev/null, so nothing can wait for input.
    const std::string command = "cd '" + folder.data().string() + "' && script -qec '" + LINEIMPORT_PROGRAM +
                                " -n' /dev/null > '" + shown.string() + "' 2>&1 < /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string terminal = readFile(shown);
    // A terminal ends lines in CR LF, so the CRs are removed before splitting at LF.
    terminal.erase(std::remove(terminal.begin(), terminal.end(), '\r'), terminal.end());
    const std::vector<std::string> onTerminal = linesOf(withBackupNamesMasked(terminal));
    ASSERT_EQ(onTerminal.size(), 6u) << terminal;
    EXPECT_EQ(onTerminal.front(), importPreviewLine);
    // The first two team lines, ALD's and BRK's, must match the piped output.
    EXPECT_EQ(onTerminal.at(2), lines.at(2));
    EXPECT_EQ(onTerminal.at(3), lines.at(3));
    // CIN's line of ten changes gives way to "and 10 more", matching the ten values set on team 3.
    EXPECT_EQ(onTerminal.at(4), "and 10 more\n");
    EXPECT_EQ(onTerminal.back(), lines.back());
#endif
}

} // namespace
