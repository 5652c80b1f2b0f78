#pragma once

// How lineimport reads importlines.txt, in stages, each stated once:
//
//   decoding   the bytes as they came: a UTF-8 byte-order mark passed over,
//              UTF-16 refused (decoding.cpp)
//   dialects   the ways the text may be cut into cells, as data: a separator
//              and what ends a line, each admitted where its bytes stand
//              (rows.cpp)
//   rows       the text cut into rows of cells in one dialect, cells in
//              quotes as RFC 4180 writes them (rows.cpp); a team's mark in
//              its forms (marks.cpp)
//   sheet      the rows from the first team's row on (separator.cpp)
//   grid       the rows judged as a sheet of cells before any value is read:
//              26 team lines of a mark and 48 value cells, each value where
//              its cell stood in the sheet, or why not (grid.cpp)
//   decision   one reading a dialect, one of them decides (reading.cpp)
//   values     each value cell's number and what looks like a slip in it
//              (values.cpp)
//   words      every line the reading says about a file (words.cpp)
//
// reading.cpp runs them in that order for readLinesText.

#include "lines/linesformat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lines::importing {

inline constexpr std::size_t valuesPerLine = leaguedb::linesBlockSize;
inline constexpr std::size_t teamLineCount = leaguedb::teamCount;
// The separators a file may use, in the order they are tried.
inline constexpr std::string_view separators = ":,;\t";
// Where a text file read in Windows' text mode ends.
inline constexpr char endOfFile = '\x1A';
inline constexpr char quote = '"';

// A mark in the form it is compared by: white space, one pair of enclosing
// quotes and NUL bytes (which a spreadsheet drops) aside; the same with each
// run of bytes beyond ASCII taken as one (what a code page's conversion or a
// U+FFFD leaves of them); and its number where a spreadsheet reads one.
struct MarkForm {
    std::string plain;
    std::string widened;
    bool beyondAscii = false;
    bool isNumber = false;
    double number = 0;
};
MarkForm markFormOf(std::string_view text);

// The league's abbreviations, the forms marks are compared with (made once
// a reading), and its current lines.
class League {
public:
    explicit League(const LeagueLines& league);

    std::size_t size() const { return names_.size(); }
    const std::string& operator[](std::size_t team) const { return names_[team]; }
    const std::string& at(std::size_t team) const { return names_.at(team); }
    const std::string& front() const { return names_.front(); }
    TeamAbbreviations::const_iterator begin() const { return names_.begin(); }
    TeamAbbreviations::const_iterator end() const { return names_.end(); }

    const MarkForm& form(std::size_t team) const { return forms_.at(team); }
    // An abbreviation that holds ":": its pieces, as a spreadsheet that reads
    // ":" as a separator puts them in cells of their own; else none.
    const std::vector<MarkForm>& pieces(std::size_t team) const { return pieces_.at(team); }

    // Value `value` (from 0) of team `team`'s lines as TEAMS.DB holds them.
    unsigned current(std::size_t team, std::size_t value) const { return lines_.at(team).at(value); }

private:
    TeamAbbreviations names_;
    TeamLines lines_;
    std::array<MarkForm, leaguedb::teamCount> forms_;
    std::array<std::vector<MarkForm>, leaguedb::teamCount> pieces_;
};

// White space as the value rule skips it.
bool isSpace(char c);
bool isBlank(std::string_view text);
std::string_view trimmed(std::string_view text);

// ---- Decoding ----

struct Decoded {
    std::string_view text; // the lines, a byte-order mark passed over
    std::string fault; // why the file is refused (UTF-16, no lines text at all), or empty
};
Decoded decodeText(std::string_view bytes, const League& teams);

// ---- Dialects ----

// One way of cutting the text into rows of cells: its separator, and
// whether a CR alone ends a line (a file of CR lines) or is white space (a
// CR typed after a value in a file of LF or CR LF lines).
struct Dialect {
    char separator = ':';
    bool crAloneEndsLines = false;
    // lineexport's shape (or it with another separator): a team's
    // abbreviation at the start of a row, its bytes as TEAMS.DB holds them
    // (or each LF as CR LF, as lineexport writes it on Windows) followed by
    // the separator, is one cell whatever it holds: a line end, a quote, a
    // Ctrl-Z, the separator. A spreadsheet quotes such a cell instead.
    bool abbreviationsWhole = false;
};

// The dialects the text admits, each once: every separator of ":", ",", ";"
// and a tab that the text holds (":" alone where it holds none); a CR alone
// ending lines where one stands, and not where an LF stands; abbreviations
// whole where the text holds one that the cutting would cut, followed by the
// separator. In this order, which the words of a refusal follow where
// readings tie.
std::vector<Dialect> dialectsOf(std::string_view text, const League& teams);

// ---- Rows ----

// The length of the line end at `at`, 0 where none stands: LF, CR LF, CR CR
// LF (CR LF written through a text mode once more) or CR alone where
// `crAlone`, and in a ":" file, where an editor may have put one in place of
// a line end, a form feed or a vertical tab that opens a cell (`opensACell`,
// which the row decides: after a team's abbreviation and values, or
// anywhere in a row that is no team's line; inside a value, or opening a
// value's cell, they are white space).
std::size_t lineEndAt(std::string_view text, std::size_t at, char separator, bool opensACell, bool crAlone);

struct Cell {
    std::string text; // quotes removed, a doubled quote read as one
    std::size_t line = 0; // the line it starts on, from 1, as an editor counts them
    std::size_t column = 0; // its place in its row, from 0
    bool quoted = false;
};

struct Row {
    std::vector<Cell> cells; // at least one
    std::size_t line = 0;
    bool endsWithSeparator = false; // the separator stands before its line end, white space aside
    bool blank() const; // every cell empty or white space: a blank line, or a sheet's empty row
};

// The text cut into rows: cells end at the separator, rows at a line end,
// both outside quotes; a quote opens a quoted cell only at the start of a
// cell, and only where a closing quote follows. The text ends at its end or
// at a Ctrl-Z outside quotes. In a dialect of abbreviations whole, a team's
// abbreviation at the start of a row, its bytes as TEAMS.DB holds them
// followed by the separator, is one cell whatever it holds: never a line
// end, a quote, a separator or the end.
std::vector<Row> cutRows(std::string_view text, const Dialect& dialect, const League& teams);

// ---- Marks ----

// A team's mark found at a place in a row: how many cells it takes (its
// ":"-pieces in cells of their own, the way a spreadsheet that reads ":" as
// a separator keeps them), the team whose abbreviation it is (or -1), and
// its text as the operator reads it.
struct Mark {
    std::size_t cells = 1;
    int team = -1;
    std::string text;
    std::string bytes; // its cell as the file holds it (the abbreviation, for its pieces)
};

// The mark at cells[from]: team `expected`'s abbreviation first, in any of
// its forms, then any other team's, then the cell as it stands.
Mark markAt(const std::vector<Cell>& cells, std::size_t from, const League& teams, int expected);

// The teams whose abbreviation a mark is, as a spreadsheet may have changed
// it: white space and NUL bytes aside; else read as the same number ("007"
// saved as "7", "1E3" as "1.00E+03"); else with the bytes beyond ASCII
// changed (a code page, U+FFFD). Empty for a blank mark.
std::vector<int> teamsMarkedBy(std::string_view mark, const League& teams);
bool isMarkOf(std::string_view mark, const League& teams, int team);

// Whether a row whose first cell is `first` may be a team's line: that cell
// a team's mark in any of its forms (or the first piece of one holding
// ":"), a number (a mark, or a wrapped line's values going on), or blank in
// a league with a blank abbreviation or one whose first piece is blank. A row of notes, a signature or an
// unlabelled totals row of a league of marks is none.
bool mayBeATeamsLine(const Cell& first, const League& teams);

// A mark, or a value, that a spreadsheet reads as a number: an optional
// sign, digits, an optional decimal part ("." or ","), an optional exponent.
bool isSpreadsheetNumber(std::string_view text);

// ---- Sheet ----

struct Sheet {
    char separator = ':';
    std::vector<Row> rows;
    std::size_t firstTeamRow = 0; // past blank rows, a header row and notes
};

// The sheet the text makes in one dialect, from its first team's row;
// nothing where no row is a team's, or where the dialect's separator is not
// the file's (most cells then hold another separator before a digit).
std::optional<Sheet> sheetIn(std::string_view text, const Dialect& dialect, const League& teams);

// A header row of the value numbers: any first cell, then the numbers 1 to
// 48 in order, then empty cells, wherever it stands and in any league. It is
// team `team`'s line only where it carries that team's own abbreviation, not
// blank, or where those are that team's lines now.
bool isHeaderRow(const Row& row, const League& teams, std::size_t team);
// The same, whatever follows the header's 49 cells (a team's line joined to it).
bool startsWithAHeader(const Row& row, const League& teams, std::size_t team);

// A row that ends with the separator and whose line goes on in the next row
// that is not blank, which starts with a number and not the mark of team
// `nextTeam` or of the team after it: a team's line wrapped after its mark,
// however little its mark holds.
bool wrapsOnto(const std::vector<Row>& rows, std::size_t row, const League& teams, std::size_t nextTeam);

// The first row from `from` that is a team's: past blank rows, a header row
// (any first cell but team 1's mark, then the value numbers 1 to 48 and empty
// cells) and notes (rows with no number after their first cell).
std::optional<std::size_t> firstTeamRowOf(const std::vector<Row>& rows, const League& teams);

// ---- Grid ----

// One team's line as the sheet holds it, or a row after the 26th team's.
struct TeamLine {
    std::size_t line = 0; // where its mark stands
    std::size_t markColumn = 0;
    std::size_t markCells = 1; // the cells its mark takes (an abbreviation's pieces)
    std::string mark; // as the operator reads it
    std::string markBytes; // its cell as the file holds it, to tell look-alike abbreviations apart
    int markTeam = -1; // the team whose abbreviation its mark is, or -1
    bool markedAsItself = false;
    std::vector<Cell> values; // in order; 48 for a whole line
    std::vector<Cell> tail; // the cells after value 48 on its row: a spreadsheet's padding, notes
};

struct Grid {
    std::vector<TeamLine> teams; // at most 26, in team order
    std::vector<TeamLine> after; // the rows after the 26th team's that are not blank
    std::size_t contentWidth = 0; // the widest row's cells up to its last one that is not empty
};

Grid gridOf(const Sheet& sheet, const League& teams);

// Where a reading stops fitting the sheet, or nothing where it fits. The fit
// makes no words: a misfit tells them when asked, once the decision between
// readings has taken one (its cells and lines stay where the grid holds them).
class Misfit {
public:
    Misfit() = default;
    template <class Words> explicit Misfit(Words words) : words_(std::move(words)) {}
    explicit operator bool() const { return static_cast<bool>(words_); }
    std::string words() const { return words_(); }

private:
    std::function<std::string()> words_;
};

// The one fit: where the grid's values would not land where the operator
// sees them, or would become what the sheet does not hold; nothing where they
// do. Judged in this order: the file as a whole (a column before the
// abbreviations, a cell deleted in most lines, another league's, a column
// among the values), then line by line in the order of the file (its shape,
// then a moved line), then totals or an extra line, the last team's emptied
// value, cells shifted up or down below the lines, a team's emptied value
// above cells pushed down, then a file that ends too soon.
Misfit misfitOf(const Grid& grid, const Sheet& sheet, const League& teams);

// What looks like a slip in the lines: a mark of another team (a copy), rows
// after the 26th that hold values.
std::vector<std::string> lineWarnings(const Grid& grid, const League& teams);

// ---- Values ----

// One value cell's number as it is read: white space skipped, an optional
// sign, the digits (a number beyond the signed 32-bit range counts as the
// nearest end of that range), the rest not read; no digits give 0.
struct ValueNumber {
    std::int32_t value = 0;
    bool hasDigits = false; // digits stood where the number starts
    bool textAfterDigits = false; // something but white space follows them
};
ValueNumber numberOf(std::string_view text);

// A number written with a decimal comma ("12,00", "-3,5").
bool hasDecimalComma(std::string_view text);

// What looks like a slip in one value: no number (0 is stored), text after
// its digits, a number outside 0 to 255.
enum class Slip { none, empty, noNumber, textAfterDigits, outOfRange };
Slip slipOf(std::string_view text);

// The slips in the values, the decimal commas of the file told once first.
std::vector<std::string> valueWarnings(const Grid& grid, const League& teams);

// ---- Words ----

namespace words {

std::string lineName(std::size_t line);
std::string teamName(const League& teams, std::size_t team);
std::string shown(std::string_view text);
std::string columnName(std::size_t column);
std::string plural(std::size_t count, const char* one, const char* many);

std::string spreadsheetFile();
std::string reportFile(std::string_view report, std::string_view name);
std::string savedAsUtf16();
std::string emptyFile();
std::string notATable(const std::vector<Row>& rows, bool anyEndsWithColon);
std::string valuesHeld(const TeamLine& line, std::size_t held, char separator);
std::string lostValue(const TeamLine& line, std::size_t held);
std::string emptiedLastValue(const TeamLine& line, std::size_t held);
std::string valueAfterValue48(const TeamLine& line, const Cell& cell);
std::string twoTeamsOnALine(const Cell& secondMark, const League& teams, std::size_t team);
std::string nulInValue(const TeamLine& line, const League& teams, std::size_t team, std::size_t value);
std::string columnBeforeAbbreviations(const TeamLine& line, const League& teams, std::size_t team);
std::string insertedColumn(std::size_t value, const Cell& example, std::size_t lines);
std::string emptyValueOnTheLastLine(const TeamLine& line, const League& teams, std::size_t value);
std::string emptiedAboveAShift(const TeamLine& line, const League& teams, std::size_t team, std::size_t value);
std::string cellsShifted(const TeamLine& row, const std::vector<std::size_t>& valuesHeld, bool markBlank);
std::string cellsPushedDown(const TeamLine& row, const std::vector<std::size_t>& valuesHeld);
std::string cellDeleted(const TeamLine& line, const League& teams, std::size_t team, std::size_t from);
std::string columnDeleted(const TeamLine& line, std::size_t from, std::size_t lines);
std::string totalsInTheLastPlace(const Grid& grid);
std::string extraLine(const TeamLine& row);
std::string anotherLeague(const TeamLine& first, const TeamLine& second);
std::string renamedLines(const TeamLine& first, const TeamLine& second);
std::string endsTooSoon(const Grid& grid);
std::string readsTwoWays(const Dialect& first, const Dialect& second);

// A moved line and its likely cause.
enum class MoveCause { swapped, pastedTwice, addedAbove, deletedOrMoved, movedSwappedOrSorted };
struct Move {
    const TeamLine* line; // the moved line
    std::size_t index; // its place: a team's, or from 26 on a row after the 26th
    std::size_t team; // whose abbreviation it carries
    const TeamLine* own; // that team's line, if the file holds one
    const TeamLine* before; // the line before that one
    MoveCause cause;
};
std::string movedLine(const Move& move, const League& teams);

std::string markedAsAnother(const TeamLine& line, const League& teams, std::size_t team);
std::string notRead(const TeamLine& row);
std::string totalsNotRead(const TeamLine& row);
std::string decimalCommas(const TeamLine& line, const League& teams, std::size_t team, std::size_t value,
                          std::size_t others);
std::string valueSlip(const TeamLine& line, const League& teams, std::size_t team, std::size_t value, Slip slip);

} // namespace words

} // namespace lines::importing
