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
//            number format)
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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using fuzzing::check;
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

std::array<std::string, teamCount> leagueAbbreviations(std::uint8_t kind, Random& random)
{
    std::array<std::string, teamCount> names;
    static const sampleleague::TeamsFile sample = sampleleague::sampleLeague().teams;
    for (int team = 0; team < teamCount; ++team)
        names[static_cast<std::size_t>(team)] =
            std::string(sample.bytes().begin() + 744 * team, sample.bytes().begin() + 744 * team + 3);
    switch (kind % 7) {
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
    default:
        names.fill("AAA");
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

// Marks a reader can tell apart after the save: distinct, none blank.
bool marksTellTeamsApart(const std::array<std::string, teamCount>& names, const SaveOptions& options)
{
    if (options.dates)
        return false;
    std::set<std::string> seen;
    for (const std::string& name : names) {
        std::string mark = options.exportShape ? name : spreadsheetMark(name, options);
        mark.erase(std::remove(mark.begin(), mark.end(), '\0'), mark.end());
        std::string folded;
        for (char c : mark)
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v' && c != '"')
                folded += static_cast<unsigned char>(c) >= 0x80 ? '\x80' : c;
        if (isPlainNumber(folded))
            folded = std::to_string(std::stoll(folded.substr(0, 15)));
        if (folded.empty() || !seen.insert(folded).second)
            return false;
    }
    return true;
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
    if (options.exportShape) {
        for (const SheetRow& row : rows) {
            const bool blankLine = row.size() == 1 && row.front().text.empty() && row.front().team < 0;
            for (const SheetCell& cell : row)
                if (!blankLine)
                    text += cell.text + ":" + (cell.wrapsAfter ? options.lineEnd : std::string());
            text += !row.empty() && row.back().joinsTheNextRow ? std::string(" ") : options.lineEnd;
        }
        return text;
    }
    std::size_t width = 0;
    for (const SheetRow& row : rows)
        for (std::size_t at = 0; at < row.size(); ++at)
            if (!row[at].text.empty())
                width = std::max(width, at + 1);
    for (const SheetRow& row : rows) {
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
        text += options.lineEnd;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Program program{data, size};
    const std::uint8_t leagueKind = program.next();
    Random random{0x9E3779B9u ^ (static_cast<std::uint32_t>(program.next()) * 2654435761u)};
    const std::uint8_t saveByte = program.next();
    const SaveOptions options = saveOptions(saveByte, program.next());

    std::array<std::string, teamCount> names = leagueAbbreviations(leagueKind, random);
    // A spreadsheet keeps a Ctrl-Z as it is, which ends the text where its
    // cell is changed (a number, U+FFFD) or stands in a piece of its own:
    // lineexport's own file and Windows' round trip show it instead.
    if (!options.exportShape)
        for (std::string& name : names)
            std::replace(name.begin(), name.end(), '\x1A', 'Z');
    std::array<std::array<std::uint8_t, valueCount>, teamCount> before{};
    std::vector<SheetRow> rows = sheetOf(names, random, before);
    bool apart = marksTellTeamsApart(names, options);
    const bool noBlankMark = std::none_of(names.begin(), names.end(), [&](const std::string& name) {
        return spreadsheetMark(name, options).find_first_not_of(" \t\r\n\f\v\"") == std::string::npos;
    });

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
        switch (kind % 23) {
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
        case 11: // Delete Cells, shift left: where nothing is pulled into value 48
            if (marksAsSaved && teamRow && emptyAfterValue48(rows[row])) {
                const std::size_t column = markCells(rows[row]) + columnByte % valueCount;
                rows[row].erase(rows[row].begin() + static_cast<std::ptrdiff_t>(column));
                moved = true;
            }
            break;
        case 12:
        case 13: { // Insert Cells, shift down, or Delete Cells, shift up, in a value column
            std::size_t widestMark = 0;
            for (const SheetRow& cells : rows)
                widestMark = std::max(widestMark, markCells(cells));
            const std::size_t column = widestMark + columnByte % (valueCount - 1);
            if (!teamRow || options.exportShape || !noBlankMark || !apart)
                break;
            for (SheetRow& cells : rows)
                if (cells.size() <= column)
                    cells.resize(column + 1); // a sheet's rows go on to the right
            if (kind % 23 == 12) {
                if (!holdsNumber(rows.back()[column].text))
                    break;
                rows.push_back(SheetRow(column + 1));
                for (std::size_t at = rows.size() - 1; at > row; --at)
                    rows[at][column] = rows[at - 1][column];
                rows[row][column] = SheetCell{};
            } else {
                for (std::size_t at = row; at + 1 < rows.size(); ++at)
                    rows[at][column] = rows[at + 1][column];
                rows.back()[column] = SheetCell{};
            }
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
        case 17: // a column deleted
            if (marksAsSaved && rows.size() == teamCount &&
                std::all_of(rows.begin(), rows.end(), [](const SheetRow& cells) { return emptyAfterValue48(cells); })) {
                const std::size_t column = columnByte % valueCount;
                for (SheetRow& cells : rows)
                    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(column));
                moved = true;
            }
            break;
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
            if (cell.mark && (cell.text.find_first_not_of(" ") == std::string::npos || at + 1 < markCells(rows[row])))
                break;
            cell.wrapsAfter = true;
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
        default: // in an editor, a line joined to the next
            if (options.exportShape && row + 1 < rows.size() && !rows[row].empty()) {
                rows[row].back().joinsTheNextRow = true;
                // Only two teams' lines joined stay two lines to a reader, and
                // an abbreviation's bytes are one cell only at the start of a line.
                if (rows[row].front().team < 0 || rows[row + 1].empty() || rows[row + 1].front().team < 0 ||
                    names[static_cast<std::size_t>(rows[row + 1].front().team)].find_first_of("\r\n\f\v\x1A\"") !=
                        std::string::npos)
                    movesNothing = false;
            }
            break;
        }
    }
    movesNothing = movesNothing && !moved;
    // A wrapped line goes on in the row below only where that row starts
    // with a number: text typed there after the wrap makes it a line of its own.
    for (const SheetRow& cells : rows)
        for (std::size_t at = 0; at + 1 < cells.size(); ++at)
            if (cells[at].wrapsAfter && !holdsNumber(cells[at + 1].text))
                movesNothing = false;

    std::string text = saved(rows, options);
    if (options.utf16)
        text = utf16Of(text);
    lines::LeagueLines league;
    std::copy(names.begin(), names.end(), league.abbreviations.begin());
    league.lines = before;
    const lines::LinesReading reading = lines::readLinesText(text, league);
    // LINEEDIT_SAVE=FILE keeps the saved text of the last input run, to read a find by.
    if (const char* keep = std::getenv("LINEEDIT_SAVE"))
        if (std::FILE* file = std::fopen(keep, "wb")) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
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
