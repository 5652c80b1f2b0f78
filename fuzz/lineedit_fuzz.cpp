// An operator's edit of the lines, made on a model of the sheet, saved as
// spreadsheets and editors save it, and imported. What must hold: the import
// refuses, or every value it stores lands on the team and value number its
// cell had in the sheet before the edit and is the number that cell holds
// after it. An edit that moves no cell is never refused.
//
// The input is a small program (makecorpus writes the seeds), one byte each:
//   league   the kind of abbreviations (letters, ":" in some, odd bytes,
//            numbers, blank, any bytes, all alike)
//   seed     of the values, and of the abbreviations for "any bytes"
//   save     bits 0-1 the separator (":", ",", ";", tab), 2-3 quotes (none,
//            text cells, every cell), 4-6 the line end (LF, CR LF, CR, CR CR
//            LF, and in lineexport's shape also FF, VT), bit 7 lineexport's
//            shape (every cell followed by ":", no padding, marks as
//            TEAMS.DB holds them) in place of a spreadsheet's save
//   marks    bit 0 numbers saved as numbers ("007" as "7"), bit 1 bytes
//            beyond ASCII saved as U+FFFD, bit 2 a byte-order mark, bit 3
//            UTF-16 (always refused), bit 4 marks turned into dates, bit 5
//            numbers shown with two decimals after a comma (a locale's
//            number format), bit 6 two pairs of abbreviations alike once
//            NULs and blanks are dropped, in any league, bit 7 the rows
//            from the 14th on pasted from a file of other line ends
//   then edits of four bytes: kind, row, column, argument. Cells are typed
//   first; the first edit that moves cells ends the program. It is made only
//   where the saved file can show it: the information a move destroys (a
//   value pushed out of a row that was empty anyway, a note pulled into
//   value 48) cannot be told from a typed edit, so no reading could refuse
//   it, and the model does not make it.

#include "fuzzinput.h"
#include "leaguedb/teamdb.h"
#include "lines/linesformat.h"
#include "sampleleague/sampleleague.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using fuzzing::check;
// The kinds of edit, as the program's first byte of an edit chooses them (a
// number prime to the 6 forms of typed text, so that each typed kind meets
// every form).
constexpr int edits = 31;
constexpr int teamCount = leaguedb::teamCount;
constexpr int valueCount = static_cast<int>(leaguedb::linesBlockSize);

// One cell of the sheet and where it stood before the edit: a team's mark
// piece, a team's value, or neither (typed in, inserted).
struct SheetCell {
    std::string text;
    int team = -1;
    int value = -1; // 0 to 47 for a value
    bool mark = false;
    // In lineexport's shape, what an editor did after this cell's ":": a
    // line end (the line wrapped), or, after a row's last cell, a blank in
    // place of its line end (two lines joined).
    bool wrapsAfter = false;
    bool spaceBeforeWrap = false; // a tab typed after the ":" the line wraps at
    bool joinsTheNextRow = false;
};
using SheetRow = std::vector<SheetCell>;

struct Program {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
};

// A small deterministic generator for values and abbreviations.
struct Random {
    std::uint32_t state;
    std::uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// Teams 4 and 5, 11 and 12 with abbreviations alike once NULs and blanks are dropped.
void withLookAlikePairs(std::array<std::string, teamCount>& names)
{
    names[3] = std::string("MT\0", 3);
    names[4] = "MT ";
    names[10] = std::string("SJ\0", 3);
    names[11] = std::string("\0SJ", 3);
}

std::array<std::string, teamCount> leagueAbbreviations(std::uint8_t kind, Random& random)
{
    std::array<std::string, teamCount> names;
    static const sampleleague::TeamsFile sample = sampleleague::sampleLeague().teams;
    for (int team = 0; team < teamCount; ++team)
        names[static_cast<std::size_t>(team)] =
            std::string(sample.bytes().begin() + 744 * team, sample.bytes().begin() + 744 * team + 3);
    switch (kind % 8) {
    case 0:
        break;
    case 1: // ":" in abbreviations, one a number and an empty piece
        names[3] = "D:N";
        names[7] = "07:";
        names[25] = "Z:N";
        break;
    case 2: { // bytes that mean something to a reader
        const std::array<std::string, 10> odd{
            std::string("A\0C", 3), "\"AB", "A\"B", "A\nB", "\r\nX", " AB", "\xE9TE", "A\fB", "X\x1A\x42", "Q\r"};
        for (std::size_t at = 0; at < odd.size(); ++at)
            names[2 + 2 * at] = odd[at];
        const std::array<std::string, 3> firsts{"\xFF\xFE"
                                                "A",
                                                "\xFE\xFF"
                                                "B",
                                                "\xEF\xBB\xBF"};
        names[0] = firsts[random.next() % firsts.size()];
        break;
    }
    case 3: // numbers, and some that a spreadsheet takes for dates
        for (int team = 0; team < teamCount; ++team)
            names[static_cast<std::size_t>(team)] = std::string(team + 1 < 10 ? "00" : "0") + std::to_string(team + 1);
        names[4] = "3/4";
        names[9] = "1/2";
        names[19] = "9/8";
        break;
    case 4:
        names.fill("   ");
        break;
    case 5: {
        const std::string palette("AB:,;\t\" \r\n\f\x1A\0"
                                  "7\xFF\xFE\xEF",
                                  18);
        for (std::string& name : names) {
            name.clear();
            for (int byte = 0; byte < 3; ++byte)
                name += random.next() % 3 == 0 ? palette[random.next() % palette.size()]
                                               : static_cast<char>('A' + random.next() % 26);
        }
        break;
    }
    case 6:
        names.fill("AAA");
        break;
    default:
        withLookAlikePairs(names);
        break;
    }
    return names;
}

struct SaveOptions {
    char separator = ':';
    int quoting = 0; // 0 none, 1 text cells, 2 every cell
    std::string lineEnd = "\n";
    bool exportShape = false;
    bool numbersAsNumbers = false;
    bool replacementCharacters = false;
    bool byteOrderMark = false;
    bool utf16 = false;
    bool dates = false;
    bool decimalCommas = false;
    // The line end of the rows from the 14th on, pasted from a file of
    // other line ends (a CR alone, or an LF in a file of CR lines); empty
    // where every row ends alike.
    std::string pastedLineEnd;
};

SaveOptions saveOptions(std::uint8_t save, std::uint8_t marks)
{
    SaveOptions options;
    options.separator = std::string_view(":,;\t")[save & 3];
    options.quoting = ((save >> 2) & 3) % 3;
    options.exportShape = (save & 0x80) != 0;
    const std::array<const char*, 6> ends{"\n", "\r\n", "\r", "\r\r\n", "\f", "\v"};
    const std::size_t end = (save >> 4) & 7;
    options.lineEnd = ends[options.exportShape ? end % ends.size() : end % 4];
    if (options.exportShape)
        options.separator = ':';
    options.numbersAsNumbers = (marks & 1) != 0;
    options.replacementCharacters = (marks & 2) != 0;
    options.byteOrderMark = (marks & 4) != 0;
    options.utf16 = (marks & 8) != 0;
    options.dates = (marks & 16) != 0;
    options.decimalCommas = (marks & 32) != 0 && !options.exportShape;
    if ((marks & 128) != 0)
        options.pastedLineEnd = options.lineEnd == "\r" ? "\n" : "\r";
    return options;
}

bool isPlainNumber(const std::string& text)
{
    const std::size_t digits = text.size() - (!text.empty() && text[0] == '-');
    return digits > 0 && text.find_first_not_of("0123456789", text.size() - digits) == std::string::npos;
}

// A mark piece as a spreadsheet keeps it: NUL dropped, a number as a number,
// bytes beyond ASCII as U+FFFD, a number pair as a date.
std::string spreadsheetMark(std::string piece, const SaveOptions& options)
{
    piece.erase(std::remove(piece.begin(), piece.end(), '\0'), piece.end());
    if (options.numbersAsNumbers && isPlainNumber(piece)) {
        const std::size_t first = piece.find_first_not_of('0');
        piece = first == std::string::npos ? "0" : piece.substr(first);
    }
    if (options.replacementCharacters) {
        std::string replaced;
        for (char c : piece)
            replaced += static_cast<unsigned char>(c) >= 0x80 ? std::string("\xEF\xBF\xBD") : std::string(1, c);
        piece = replaced;
    }
    const std::size_t slash = piece.find('/');
    if (options.dates && slash != std::string::npos && isPlainNumber(piece.substr(0, slash)) &&
        isPlainNumber(piece.substr(slash + 1)))
        piece = "2026-0" + piece.substr(slash + 1, 1) + "-0" + piece.substr(0, 1); // "3/4" as 2026-04-03

    return piece;
}

// The sheet as a spreadsheet opens lineexport's file with ":" as the
// separator: each team's mark in its ":"-pieces, then its 48 values.
std::vector<SheetRow> sheetOf(const std::array<std::string, teamCount>& names, Random& random,
                              std::array<std::array<std::uint8_t, valueCount>, teamCount>& values)
{
    std::vector<SheetRow> rows;
    for (int team = 0; team < teamCount; ++team) {
        SheetRow row;
        std::string piece;
        for (char c : names[static_cast<std::size_t>(team)] + ":") {
            if (c != ':') {
                piece += c;
                continue;
            }
            row.push_back({piece, team, -1, true});
            piece.clear();
        }
        for (int value = 0; value < valueCount; ++value) {
            const auto byte = static_cast<std::uint8_t>(random.next() % 256);
            values[static_cast<std::size_t>(team)][static_cast<std::size_t>(value)] = byte;
            row.push_back({std::to_string(byte), team, value, false});
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::size_t markCells(const SheetRow& row)
{
    return static_cast<std::size_t>(
        std::count_if(row.begin(), row.end(), [](const SheetCell& cell) { return cell.mark; }));
}

bool holdsNumber(const std::string& text) { return isPlainNumber(text); }

// A number as a reader of a sheet takes one: digits, a decimal part.
bool isNumberCell(const std::string& text)
{
    const std::size_t point = text.find_first_of(".,");
    return isPlainNumber(text.substr(0, point)) &&
           (point == std::string::npos || text.find_first_not_of("0123456789", point + 1) == std::string::npos);
}

// What a row holds after its 48th value cell, its marks counted.
bool emptyAfterValue48(const SheetRow& row)
{
    const std::size_t end = markCells(row) + valueCount;
    return std::all_of(row.begin() + static_cast<std::ptrdiff_t>(std::min(end, row.size())), row.end(),
                       [](const SheetCell& cell) { return cell.text.empty(); });
}

// Marks a reader can tell apart after the save: distinct, none blank; two
// that are alike once NULs and white space are dropped are told apart where
// the save keeps them different.
bool marksTellTeamsApart(const std::array<std::string, teamCount>& names, const SaveOptions& options)
{
    if (options.dates)
        return false;
    std::set<std::string> seen;
    std::set<std::string> saved;
    std::size_t alike = 0;
    for (const std::string& name : names) {
        std::string mark = options.exportShape ? name : spreadsheetMark(name, options);
        saved.insert(mark);
        mark.erase(std::remove(mark.begin(), mark.end(), '\0'), mark.end());
        std::string folded;
        for (char c : mark)
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v' && c != '"')
                folded += static_cast<unsigned char>(c) >= 0x80 ? '\x80' : c;
        if (isPlainNumber(folded))
            folded = std::to_string(std::stoll(folded.substr(0, 15)));
        if (folded.empty())
            return false;
        alike += !seen.insert(folded).second;
    }
    return alike == 0 || (saved.size() == names.size() && options.quoting == 0);
}

std::string inQuotes(const std::string& text)
{
    std::string cell = "\"";
    for (char c : text)
        cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    return cell + "\"";
}

// The sheet saved: as lineexport writes (every cell followed by ":", marks
// as TEAMS.DB holds them, optionally joined or wrapped lines), or as a
// spreadsheet saves text: every row padded to the widest row's content,
// cells joined by the separator, quoted as asked and wherever a cell holds
// the separator, a quote or a line end.
std::string saved(const std::vector<SheetRow>& rows, const SaveOptions& options)
{
    std::string text = options.byteOrderMark ? "\xEF\xBB\xBF" : "";
    constexpr std::size_t firstPastedRow = 13;
    const auto lineEndOf = [&options](std::size_t row) {
        return row >= firstPastedRow && !options.pastedLineEnd.empty() ? options.pastedLineEnd : options.lineEnd;
    };
    if (options.exportShape) {
        for (std::size_t at = 0; at < rows.size(); ++at) {
            const SheetRow& row = rows[at];
            const bool blankLine = row.size() == 1 && row.front().text.empty() && row.front().team < 0;
            for (const SheetCell& cell : row)
                if (!blankLine)
                    text += cell.text + ":" + (cell.spaceBeforeWrap ? "\t" : "") +
                            (cell.wrapsAfter ? lineEndOf(at) : std::string());
            text += !row.empty() && row.back().joinsTheNextRow ? std::string(" ") : lineEndOf(at);
        }
        return text;
    }
    std::size_t width = 0;
    for (const SheetRow& row : rows)
        for (std::size_t at = 0; at < row.size(); ++at)
            if (!row[at].text.empty())
                width = std::max(width, at + 1);
    for (std::size_t rowAt = 0; rowAt < rows.size(); ++rowAt) {
        const SheetRow& row = rows[rowAt];
        for (std::size_t at = 0; at < width; ++at) {
            std::string cell = at < row.size() ? row[at].text : std::string();
            if (at < row.size() && row[at].mark)
                cell = spreadsheetMark(cell, options);
            const bool isText = !holdsNumber(cell) && !cell.empty();
            if (options.decimalCommas && !isText && !cell.empty() && !(at < row.size() && row[at].mark))
                cell += ",00";
            const bool mustQuote =
                cell.find_first_of(std::string(1, options.separator) + "\"\r\n") != std::string::npos;
            if (mustQuote || options.quoting == 2 || (options.quoting == 1 && isText))
                cell = inQuotes(cell);
            text += (at > 0 ? std::string(1, options.separator) : std::string()) + cell;
        }
        text += lineEndOf(rowAt);
    }
    return text;
}

std::string utf16Of(const std::string& text)
{
    std::string wide;
    for (char c : text)
        wide += std::string(1, c) + '\0';
    return wide;
}

// Whether the saved file can show cells moved one place over: from the
// place `first` on, to the row's end or to team 26, each cell is the moved
// one as it was saved, and at least 3 of them stand where the league's
// lines held another value than the one moved there. (Where the values
// around a moved cell are equal, nothing tells the move.)
constexpr int cellsThatShowAMove = 3;

using Values = std::array<std::array<std::uint8_t, valueCount>, teamCount>;

// A team's row whose values, as a reader takes them after its first
// `marks` cells, stand one place left to value 47: how many of them tell it.
int tellingLeft(const SheetRow& row, std::size_t marks, int team, const Values& before)
{
    int telling = 0;
    for (int value = valueCount - 2; value >= 0; --value) {
        const std::size_t at = marks + static_cast<std::size_t>(value);
        if (at >= row.size())
            break;
        const SheetCell& cell = row[at];
        if (cell.team != team || cell.value != value + 1 ||
            cell.text != std::to_string(before[static_cast<std::size_t>(team)][static_cast<std::size_t>(value + 1)]))
            break;
        telling += before[static_cast<std::size_t>(team)][static_cast<std::size_t>(value)] !=
                   before[static_cast<std::size_t>(team)][static_cast<std::size_t>(value + 1)];
    }
    return telling;
}

// Column `column` of the team rows, from team 26 up, holding the cell of
// the team `step` rows away (1 below: moved up; -1 above: moved down).
int tellingInColumn(const std::vector<SheetRow>& rows, std::size_t column, int step, const Values& before)
{
    int telling = 0;
    for (int team = teamCount - 1 - (step > 0); team >= (step < 0 ? 1 : 0); --team) {
        const std::size_t row = static_cast<std::size_t>(team);
        if (row >= rows.size() || column >= rows[row].size() || rows[row].front().team != team)
            break;
        const SheetCell& cell = rows[row][column];
        const int from = team + step;
        if (cell.team != from || cell.value < 0 ||
            cell.text != std::to_string(before[static_cast<std::size_t>(from)][static_cast<std::size_t>(cell.value)]))
            break;
        telling += before[static_cast<std::size_t>(team)][static_cast<std::size_t>(cell.value)] !=
                   before[static_cast<std::size_t>(from)][static_cast<std::size_t>(cell.value)];
    }
    return telling;
}

// A cell's text where a value would be read from it: a number at its start.
bool startsWithANumber(const std::string& text)
{
    const std::size_t at = text.find_first_not_of(" \t");
    return at != std::string::npos && (std::isdigit(static_cast<unsigned char>(text[at])) ||
                                       ((text[at] == '-' || text[at] == '+') && at + 1 < text.size() &&
                                        std::isdigit(static_cast<unsigned char>(text[at + 1]))));
}

// A header row: any first cell, then the value numbers 1 to 48.
bool isHeaderRow(const SheetRow& row)
{
    if (row.size() <= static_cast<std::size_t>(valueCount))
        return false;
    for (int value = 1; value <= valueCount; ++value)
        if (row[static_cast<std::size_t>(value)].text != std::to_string(value))
            return false;
    return true;
}

// The first 26 rows are the teams' rows, in order.
bool teamsOnTop(const std::vector<SheetRow>& rows)
{
    if (rows.size() < static_cast<std::size_t>(teamCount))
        return false;
    for (int team = 0; team < teamCount; ++team)
        if (rows[static_cast<std::size_t>(team)].empty() || rows[static_cast<std::size_t>(team)].front().team != team)
            return false;
    return true;
}

// A note below the lines: text in its first cell (no number), nothing else.
bool isNoteRow(const SheetRow& row)
{
    return !row.empty() && row.front().team < 0 && !row.front().text.empty() && !startsWithANumber(row.front().text) &&
           std::all_of(row.begin() + 1, row.end(), [](const SheetCell& cell) { return cell.text.empty(); });
}

// A copy of a team's row: its mark and its 48 values, as they were.
bool isCopyRow(const SheetRow& row)
{
    return !row.empty() && row.front().team >= 0 &&
           static_cast<int>(std::count_if(row.begin(), row.end(), [](const SheetCell& cell) {
               return cell.value >= 0 && holdsNumber(cell.text);
           })) == valueCount;
}

std::string typedText(std::uint8_t kind, std::uint8_t argument)
{
    switch (kind % 6) {
    case 0:
        return std::to_string(argument);
    case 1:
        return "x" + std::to_string(argument % 10);
    case 2:
        return std::to_string(argument) + ",5";
    case 3:
        return std::to_string(argument) + ".5";
    case 4:
        return "2026-03-" + std::to_string(10 + argument % 18);
    default:
        return "";
    }
}

std::vector<SheetCell> contentRow(std::uint8_t argument, std::size_t width)
{
    std::vector<SheetCell> cells(width);
    for (std::size_t at = 0; at < width; ++at)
        cells[at].text = argument % 3 == 0 ? std::string() : argument % 3 == 1 ? "name" : std::to_string(at % 200);
    return cells;
}

// In an editor, a line joined to the next.
void joinLines(std::vector<SheetRow>& rows, std::size_t row, const std::array<std::string, teamCount>& names,
               const SaveOptions& options, bool& movesNothing)
{
    if (!options.exportShape || row + 1 >= rows.size() || rows[row].empty())
        return;
    rows[row].back().joinsTheNextRow = true;
    // Only two teams' lines joined stay two lines to a reader, and
    // an abbreviation's bytes are one cell only at the start of a line.
    if (rows[row].front().team < 0 || rows[row + 1].empty() || rows[row + 1].front().team < 0 ||
        names[static_cast<std::size_t>(rows[row + 1].front().team)].find_first_of("\r\n\f\v\x1A\"") !=
            std::string::npos)
        movesNothing = false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Program program{data, size};
    const std::uint8_t leagueKind = program.next();
    Random random{0x9E3779B9u ^ (static_cast<std::uint32_t>(program.next()) * 2654435761u)};
    const std::uint8_t saveByte = program.next();
    const std::uint8_t marksByte = program.next();
    const SaveOptions options = saveOptions(saveByte, marksByte);

    std::array<std::string, teamCount> names = leagueAbbreviations(leagueKind, random);
    if (marksByte & 64)
        withLookAlikePairs(names);
    // A spreadsheet keeps a Ctrl-Z as it is, which ends the text where its
    // cell is changed (a number, U+FFFD) or stands in a piece of its own:
    // lineexport's own file and Windows' round trip show it instead.
    if (!options.exportShape)
        for (std::string& name : names)
            std::replace(name.begin(), name.end(), '\x1A', 'Z');
    std::array<std::array<std::uint8_t, valueCount>, teamCount> before{};
    std::vector<SheetRow> rows = sheetOf(names, random, before);
    bool apart = marksTellTeamsApart(names, options);

    bool movesNothing = !options.utf16;
    bool marksAsSaved = true;
    bool moved = false;
    while (!program.done() && !moved) {
        apart = apart && marksAsSaved;
        const std::uint8_t kind = program.next();
        const std::uint8_t rowByte = program.next();
        const std::uint8_t columnByte = program.next();
        const std::uint8_t argument = program.next();
        const std::size_t row = rowByte % (rows.size() + 1);
        const bool teamRow = row < static_cast<std::size_t>(teamCount) && rows.size() == teamCount;
        switch (kind % edits) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5: { // a cell typed over: its target is the cell it is typed into
            if (row >= rows.size())
                break;
            SheetRow& cells = rows[row];
            // A row typed into above or among the teams' is a row inserted
            // there: only where the marks show the lines it moves.
            const bool teamsRow =
                std::any_of(cells.begin(), cells.end(), [](const SheetCell& cell) { return cell.team >= 0; });
            const bool teamsBelow =
                std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(row), rows.end(),
                            [](const SheetRow& below) { return !below.empty() && below.front().team >= 0; });
            if (!teamsRow && teamsBelow && !apart)
                break;
            const std::size_t column = columnByte % (cells.size() + 3);
            if (column >= cells.size())
                cells.resize(column + 1);
            SheetCell& cell = cells[column];
            // A piece of a mark of several typed over leaves no way to tell
            // where the mark ends and the values start.
            if (cell.mark && markCells(cells) > 1)
                break;
            // A header of the value numbers typed over, above or among the
            // lines, is a row of numbers inserted there.
            if (isHeaderRow(cells) && teamsBelow)
                movesNothing = false;
            // A mark emptied on a line wrapped right after it leaves a blank
            // line to a reader, as the wrap of a blank mark does (edit 20).
            if (cell.mark && cell.wrapsAfter && typedText(kind, argument).find_first_not_of(' ') == std::string::npos)
                break;
            cell.text = typedText(kind, argument);
            // A mark typed over no longer tells its team, nor where its cells end.
            marksAsSaved = marksAsSaved && !cell.mark;
            // A reader may refuse another mark, a number where no value
            // stands (after value 48, below the lines), and an emptied cell
            // that a moved one would leave empty too (value 48, the last
            // team's line).
            if (cell.mark || (cell.team < 0 && isNumberCell(cell.text)) || row >= static_cast<std::size_t>(teamCount) ||
                (!teamsRow && teamsBelow && !cell.text.empty()) ||
                (cell.value >= 0 && cell.text.empty() && (cell.team == teamCount - 1 || cell.value == valueCount - 1)))
                movesNothing = false;
            break;
        }
        case 6: // a blank row
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row), SheetRow(1));
            break;
        case 7: { // a row of totals, labelled or not
            SheetRow totals{{argument % 2 ? "Total" : ""}};
            for (int value = 0; value < valueCount; ++value) {
                int sum = 0;
                for (const auto& team : before)
                    sum += team[static_cast<std::size_t>(value)];
                totals.push_back({std::to_string(sum)});
            }
            rows.push_back(std::move(totals));
            break;
        }
        case 8: // a signature
            rows.push_back({{"-- checked by " + std::to_string(argument)}});
            break;
        case 9: { // a note right of a team's values
            if (!teamRow)
                break;
            rows[row].resize(markCells(rows[row]) + valueCount + columnByte % 3);
            rows[row].push_back({argument % 2 ? "PP line " + std::to_string(argument) : "checked 3/4"});
            break;
        }
        case 10: // Insert Cells, shift right: where value 48 is pushed out as a number
            if (marksAsSaved && teamRow && emptyAfterValue48(rows[row]) &&
                holdsNumber(rows[row][markCells(rows[row]) + valueCount - 1].text)) {
                const std::size_t column = markCells(rows[row]) + columnByte % valueCount;
                rows[row].insert(rows[row].begin() + static_cast<std::ptrdiff_t>(column),
                                 {argument % 3 == 0   ? ""
                                  : argument % 3 == 1 ? "x"
                                                      : std::to_string(argument)});
                moved = true;
            }
            break;
        case 11: { // Delete Cells, shift left: where the file shows it
            if (!marksAsSaved || !teamsOnTop(rows) || row >= static_cast<std::size_t>(teamCount))
                break;
            SheetRow after = rows[row];
            const std::size_t marks = markCells(after);
            const std::size_t column = marks + columnByte % valueCount;
            after.erase(after.begin() + static_cast<std::ptrdiff_t>(column));
            // What is pulled into value 48 must hold no number, and either
            // nothing but empty cells stood after value 48, or the values
            // before it show the move.
            const std::size_t value48 = marks + valueCount - 1;
            const bool noNumberIn48 = value48 >= after.size() || !startsWithANumber(after[value48].text);
            if (noNumberIn48 && (emptyAfterValue48(rows[row]) ||
                                 tellingLeft(after, marks, static_cast<int>(row), before) >= cellsThatShowAMove)) {
                rows[row] = std::move(after);
                moved = true;
            }
            break;
        }
        case 12:
        case 13: { // Insert Cells, shift down, or Delete Cells, shift up, in a value column
            std::size_t widestMark = 0;
            for (const SheetRow& cells : rows)
                widestMark = std::max(widestMark, markCells(cells));
            const std::size_t column = widestMark + columnByte % (valueCount - 1);
            // Below the lines nothing, or one note, or a copy of a team's row.
            const bool belowAsModelled =
                rows.size() == teamCount ||
                (rows.size() == teamCount + 1 && (isNoteRow(rows.back()) || isCopyRow(rows.back())));
            if (!teamsOnTop(rows) || row >= static_cast<std::size_t>(teamCount) || !belowAsModelled || !apart)
                break;
            std::vector<SheetRow> after = rows;
            for (SheetRow& cells : after)
                if (cells.size() <= column)
                    cells.resize(column + 1); // a sheet's rows go on to the right
            const bool noteBelow = rows.size() > teamCount && isNoteRow(rows.back());
            if (kind % edits == 12) {
                // Team 26's cell is pushed below the lines: it shows where it
                // holds a number and lands in a new row, or beside a note where
                // the column shows the move.
                if (!holdsNumber(after[teamCount - 1][column].text))
                    break;
                if (!after.back()[column].text.empty() || !noteBelow)
                    after.push_back(SheetRow(column + 1));
                for (std::size_t at = after.size() - 1; at > row; --at)
                    after[at][column] = after[at - 1][column];
                after[row][column] = SheetCell{};
                if (noteBelow && after.size() == teamCount + 1 &&
                    tellingInColumn(after, column, -1, before) < cellsThatShowAMove)
                    break;
            } else {
                for (std::size_t at = row; at + 1 < after.size(); ++at)
                    after[at][column] = after[at + 1][column];
                after.back()[column] = SheetCell{};
                // Team 26's cell emptied shows where the sheet's padding could
                // not have made it (a spreadsheet's save) or the column shows
                // the move; a copy below the lines shows its gap.
                const bool emptiedShows =
                    !options.exportShape || tellingInColumn(after, column, 1, before) >= cellsThatShowAMove;
                if (!emptiedShows && !(rows.size() > teamCount && isCopyRow(rows.back())))
                    break;
            }
            rows = std::move(after);
            moved = true;
            break;
        }
        case 14: // a row inserted: empty, text or numbers
            if (apart && rows.size() == teamCount) {
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row), contentRow(argument, 49));
                moved = true;
            }
            break;
        case 15: // a row deleted
            if (apart && teamRow) {
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
                moved = true;
            }
            break;
        case 16: // a column inserted: empty, text or numbers
            if (marksAsSaved && rows.size() == teamCount &&
                std::all_of(rows.begin(), rows.end(), [](const SheetRow& cells) {
                    return emptyAfterValue48(cells) && holdsNumber(cells[markCells(cells) + valueCount - 1].text);
                })) {
                const std::size_t column = columnByte % (valueCount + 1);
                for (std::size_t at = 0; at < rows.size(); ++at)
                    rows[at].insert(rows[at].begin() + static_cast<std::ptrdiff_t>(std::min(column, rows[at].size())),
                                    contentRow(argument, rows.size())[at]);
                moved = true;
            }
            break;
        case 17: { // a column deleted: where the file shows it
            if (!marksAsSaved || rows.size() != teamCount || !teamsOnTop(rows))
                break;
            const std::size_t column = columnByte % valueCount;
            std::vector<SheetRow> after = rows;
            for (SheetRow& cells : after)
                cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(std::min(column, cells.size() - 1)));
            // Every row's value 48 emptied, or a row whose value 48 holds no
            // number and whose values before it show the move.
            bool shows =
                std::all_of(rows.begin(), rows.end(), [](const SheetRow& cells) { return emptyAfterValue48(cells); });
            for (int team = 0; team < teamCount && !shows; ++team) {
                const SheetRow& cells = after[static_cast<std::size_t>(team)];
                // A reader takes as many cells for the mark as before: the
                // mark column deleted, the first value stands in its place.
                const std::size_t marks = markCells(rows[static_cast<std::size_t>(team)]);
                const std::size_t value48 = marks + valueCount - 1;
                shows = value48 >= cells.size() || (!startsWithANumber(cells[value48].text) &&
                                                    tellingLeft(cells, marks, team, before) >= cellsThatShowAMove);
            }
            if (shows) {
                rows = std::move(after);
                moved = true;
            }
            break;
        }
        case 18: // the rows sorted by a column
            if (apart && rows.size() == teamCount) {
                const std::size_t column = columnByte % valueCount + 1;
                std::stable_sort(rows.begin(), rows.end(), [column](const SheetRow& a, const SheetRow& b) {
                    const auto key = [column](const SheetRow& cells) {
                        return column < cells.size() && holdsNumber(cells[column].text) ? std::stoi(cells[column].text)
                                                                                        : -1;
                    };
                    return key(a) < key(b);
                });
                moved = true;
            }
            break;
        case 19: // a row pasted twice
            if (apart && teamRow) {
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row) + 1, rows[row]);
                moved = true;
            }
            break;
        case 20: { // in an editor, a line wrapped after one of its ":"
            if (!options.exportShape || row >= rows.size() || rows[row].empty())
                break;
            SheetCell& cell = rows[row][columnByte % rows[row].size()];
            // A blank mark alone on its line is a blank line to a reader:
            // nothing tells that the line below goes on from it; a mark's
            // pieces are its own only together.
            const std::size_t at = static_cast<std::size_t>(&cell - rows[row].data());
            if (cell.mark &&
                (cell.text.find_first_not_of(" \t\r\n\f\v") == std::string::npos || at + 1 < markCells(rows[row])))
                break;
            cell.wrapsAfter = true;
            cell.spaceBeforeWrap = argument % 2 == 1;
            // Only a team's line goes on in the line below it, and not where
            // that line starts with the next team's mark (a league of numbers).
            const std::size_t next = at + 1;
            const bool startsLikeAMark =
                next < rows[row].size() && holdsNumber(rows[row][next].text) &&
                std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                    return holdsNumber(name) && std::stoll(name) == std::stoll(rows[row][next].text);
                });
            if (rows[row].front().team < 0 || startsLikeAMark)
                movesNothing = false;
            break;
        }
        case 21: // two rows swapped
            if (apart && teamRow && row + 1 < rows.size()) {
                std::swap(rows[row], rows[row + 1]);
                moved = true;
            }
            break;
        case 22:
            joinLines(rows, row, names, options, movesNothing);
            break;
        case 23: { // another league's file in place of this one's: its marks and its values
            // Only a league of marks of its own (letters) tells another's by them.
            if (leagueKind % 8 > 1 || rows.size() != teamCount || !teamsOnTop(rows))
                break;
            for (int team = 0; team < teamCount; ++team) {
                std::string mark = "X" + std::string(1, static_cast<char>('A' + team)) + "Q";
                if (argument % 4 == 1 && team == rowByte % teamCount) // one mark this league's at its place
                    mark = names[static_cast<std::size_t>(team)];
                else if (argument % 4 == 2 && team < 7) // seven numbers
                    mark = std::to_string(team + 1);
                else if (argument % 4 == 3 && team == 9) // this league's first abbreviation in small letters
                    mark = "ald";
                SheetRow other{{mark}};
                for (int value = 0; value < valueCount; ++value)
                    other.push_back({std::to_string(random.next() % 256)});
                rows[static_cast<std::size_t>(team)] = std::move(other);
            }
            moved = true;
            break;
        }
        case 24: // a note after value 48 on every team's row
            if (!teamsOnTop(rows))
                break;
            for (int team = 0; team < teamCount; ++team) {
                SheetRow& cells = rows[static_cast<std::size_t>(team)];
                if (!emptyAfterValue48(cells))
                    continue;
                cells.resize(markCells(cells) + valueCount);
                cells.push_back({argument % 2 ? "ok" : "checked"});
            }
            break;
        case 25: { // a header row of the value numbers, labelled or not
            SheetRow header{{argument % 2 ? "team" : ""}};
            for (int value = 1; value <= valueCount; ++value)
                header.push_back({std::to_string(value)});
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row), std::move(header));
            break;
        }
        case 26: // a comment line, or one of dashes
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row),
                        SheetRow{{argument % 2 ? "# second half of the league" : "----------------"}});
            break;
        case 27: { // the last team's line deleted, the totals of the lines above below them
            if (rows.size() != teamCount || !teamsOnTop(rows))
                break;
            rows.pop_back();
            SheetRow totals{{argument % 2 ? "Total" : ""}};
            for (int value = 0; value < valueCount; ++value) {
                int sum = 0;
                for (const SheetRow& cells : rows) {
                    const std::string& text = cells[markCells(cells) + static_cast<std::size_t>(value)].text;
                    sum += holdsNumber(text) ? std::stoi(text) : 0;
                }
                totals.push_back({std::to_string(sum)});
            }
            rows.push_back(std::move(totals));
            moved = true;
            break;
        }
        case 28: { // values moved on purpose: two swapped, three rotated, the lines of the team above copied
            if (!teamsOnTop(rows) || row >= static_cast<std::size_t>(teamCount))
                break;
            SheetRow& cells = rows[row];
            const std::size_t marks = markCells(cells);
            const std::size_t at = marks + columnByte % (valueCount - 2);
            if (argument % 3 == 0)
                std::swap(cells[at].text, cells[at + 1].text);
            else if (argument % 3 == 1) {
                std::string first = cells[at].text;
                cells[at].text = cells[at + 1].text;
                cells[at + 1].text = cells[at + 2].text;
                cells[at + 2].text = first;
            } else if (row > 0)
                for (int value = 0; value < valueCount; ++value)
                    cells[marks + static_cast<std::size_t>(value)].text =
                        rows[row - 1][markCells(rows[row - 1]) + static_cast<std::size_t>(value)].text;
            break;
        }
        case 29: // a copy of a team's row below the lines
            if (rows.size() == teamCount && teamsOnTop(rows) && row < static_cast<std::size_t>(teamCount)) {
                rows.push_back(rows[row]);
                // A row of its own: the copy is joined to nothing below it.
                for (SheetCell& cell : rows.back())
                    cell.joinsTheNextRow = false;
                // Where the marks cannot tell which line is the extra one, a
                // reader may refuse it.
                movesNothing = movesNothing && apart && marksAsSaved;
            }
            break;
        case 30: // a note below the lines
            rows.push_back({{"checked by Ann " + std::to_string(argument % 10)}});
            break;
        default:
            break;
        }
    }
    movesNothing = movesNothing && !moved;
    // A wrapped line goes on in the row below only where that row starts
    // with a number: text typed there after the wrap makes it a line of its own.
    for (const SheetRow& cells : rows)
        for (std::size_t at = 0; at + 1 < cells.size(); ++at) {
            if (!cells[at].wrapsAfter || holdsNumber(cells[at + 1].text))
                continue;
            movesNothing = false;
            // Its mark typed over with a word, nothing before the wrap tells
            // a line from a note above the next row: no reader could, and the
            // model does not make it.
            if (!marksAsSaved && std::none_of(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                              [](const SheetCell& cell) { return holdsNumber(cell.text); }))
                return 0;
        }
    // Likewise a line joined to the next only stays two lines to a reader
    // where the next is still a team's line: a row inserted after the join
    // (a header, a comment) is joined instead.
    // A blank mark joined on shows where its line starts only where its
    // 48 values follow on that row, not wrapped onto the next.
    for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
        if (rows[row].empty() || !rows[row].back().joinsTheNextRow)
            continue;
        const SheetRow& next = rows[row + 1];
        const bool blankMark = !next.empty() && next.front().text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
        const bool wrapped =
            std::any_of(next.begin(), next.end(), [](const SheetCell& cell) { return cell.wrapsAfter; });
        if (next.empty() || next.front().team < 0 || (blankMark && wrapped))
            movesNothing = false;
    }

    std::string text = saved(rows, options);
    if (options.utf16)
        text = utf16Of(text);
    lines::LeagueLines league;
    std::copy(names.begin(), names.end(), league.abbreviations.begin());
    league.lines = before;
    const lines::LinesReading reading = lines::readLinesText(text, league);
    // LINEEDIT_SAVE=FILE keeps the saved text of the last input run, and
    // tells what the edit did and how it was read, to read a find by.
    if (const char* keep = std::getenv("LINEEDIT_SAVE")) {
        if (std::FILE* file = std::fopen(keep, "wb")) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        std::fprintf(stderr, "moved %d, moves nothing %d, refused: %s\n", moved, movesNothing, reading.fault.c_str());
        // FILE.league: each team's abbreviation in hex, then its current lines.
        if (std::FILE* file = std::fopen((std::string(keep) + ".league").c_str(), "w")) {
            for (std::size_t team = 0; team < names.size(); ++team) {
                std::fprintf(file, "%s", names[team].empty() ? "-" : "");
                for (unsigned char c : names[team])
                    std::fprintf(file, "%02X", c);
                for (unsigned value : league.lines[team])
                    std::fprintf(file, " %u", value);
                std::fprintf(file, "\n");
            }
            std::fclose(file);
        }
    }
    if (options.utf16) {
        check(!reading.fault.empty(), "a file saved as UTF-16 is refused");
        return 0;
    }
    if (movesNothing && !reading.fault.empty()) {
        std::fprintf(stderr, "refused: %s\n", reading.fault.c_str());
        fuzzing::fail("an edit that moves no cell is read");
    }
    if (!reading.fault.empty())
        return 0;
    // Each value's cells in the edited sheet: a row pasted twice holds two.
    std::array<std::array<std::vector<const SheetCell*>, valueCount>, teamCount> cellsOf;
    for (const SheetRow& cells : rows)
        for (const SheetCell& cell : cells)
            if (!cell.mark && cell.team >= 0 && cell.value >= 0)
                cellsOf[static_cast<std::size_t>(cell.team)][static_cast<std::size_t>(cell.value)].push_back(&cell);
    for (std::size_t team = 0; team < teamCount; ++team) {
        for (std::size_t value = 0; value < valueCount; ++value) {
            const std::int32_t stored = reading.values[team][value];
            const auto& cells = cellsOf[team][value];
            const bool same = std::any_of(cells.begin(), cells.end(), [stored](const SheetCell* cell) {
                return lines::fieldValue(cell->text) == stored;
            });
            if (cells.empty() || !same)
                std::fprintf(stderr, "team %zu value %zu: stored %d\n", team + 1, value + 1, stored);
            check(!cells.empty(), "no value is stored whose cell the edit took away");
            check(same, "every value stored is what its own cell holds");
        }
    }
    return 0;
}
