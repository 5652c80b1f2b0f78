// Sheet: the rows of one dialect from the first team's row on, past blank
// rows, a header of the value numbers and notes above the lines.
#include "deliberatefault.h"
#include "stages.h"

#include <algorithm>

namespace lines::importing {

namespace {

// Another separator before a digit in a cell ("ALD;0", a tab before a value).
bool holdsAnotherSeparatorBeforeADigit(const std::string& cell, char separator)
{
    for (std::size_t at = 0; at + 1 < cell.size(); ++at)
        if (cell[at] != separator && separators.find(cell[at]) != std::string_view::npos && cell[at + 1] >= '0' &&
            cell[at + 1] <= '9')
            return true;
    return false;
}

// Rows cut at a separator the file does not use: most of the cells after
// the first in the rows from the first team's on hold another separator
// before a digit, and no number ("00;62" where "25,00;62,00" was cut at ",",
// "5<TAB>58" where "1,5<TAB>58,00" was).
bool cutAtTheWrongSeparator(const std::vector<Row>& rows, std::size_t first, char separator)
{
    std::size_t cells = 0;
    std::size_t cutWrong = 0;
    for (std::size_t row = first; row < rows.size(); ++row)
        for (std::size_t cell = 1; cell < rows[row].cells.size(); ++cell) {
            const std::string& text = rows[row].cells[cell].text;
            if (isBlank(text))
                continue;
            ++cells;
            cutWrong += !isSpreadsheetNumber(text) && holdsAnotherSeparatorBeforeADigit(text, separator);
        }
    return 2 * cutWrong > cells;
}

// A note above the lines (a title, a date): no number after its first
// cell. A number alone before the separator is none: a mark of a team's line
// wrapped right after it, whatever the row below starts with.
bool isNoteRow(const Row& row)
{
    if (row.cells.size() == 2 && row.endsWithSeparator && isSpreadsheetNumber(row.cells.front().text))
        return false;
    return std::none_of(row.cells.begin() + 1, row.cells.end(),
                        [](const Cell& cell) { return isSpreadsheetNumber(cell.text); });
}

} // namespace

bool isHeaderRow(const Row& row, const League& teams, std::size_t team)
{
    return startsWithAHeader(row, teams, team) && std::all_of(row.cells.begin() + valuesPerLine + 1, row.cells.end(),
                                                              [](const Cell& cell) { return isBlank(cell.text); });
}

bool startsWithAHeader(const Row& row, const League& teams, std::size_t team)
{
    if (row.cells.size() <= valuesPerLine)
        return false;
    // Each the number of its value, as a spreadsheet may show it ("7", "7,00").
    for (std::size_t value = 1; value <= valuesPerLine; ++value) {
        const MarkForm number = markFormOf(row.cells[value].text);
        if (!number.isNumber || number.number != static_cast<double>(value))
            return false;
    }
    if (team >= teams.size())
        return true;
    // The team's own line, where it holds the numbers 1 to 48 now and is marked as its own.
    bool itsOwnLines = true;
    for (std::size_t value = 0; value < valuesPerLine; ++value)
        itsOwnLines = itsOwnLines && teams.current(team, value) == value + 1;
    const bool markedAsItsOwn = markAt(row.cells, 0, teams, static_cast<int>(team)).team == static_cast<int>(team);
    if (faultPutBack("header-in-a-blank-league"))
        return !markedAsItsOwn;
    return !(markedAsItsOwn && (itsOwnLines || !teams.form(team).plain.empty()));
}

bool wrapsOnto(const std::vector<Row>& rows, std::size_t row, const League& teams, std::size_t nextTeam)
{
    if (!rows[row].endsWithSeparator)
        return false;
    std::size_t next = row + 1;
    while (next < rows.size() && rows[next].blank())
        ++next;
    if (next >= rows.size() || !numberOf(rows[next].cells.front().text).hasDigits)
        return false;
    const int team = markAt(rows[next].cells, 0, teams, static_cast<int>(nextTeam)).team;
    return team != static_cast<int>(nextTeam) && team != static_cast<int>(nextTeam) + 1;
}

std::optional<std::size_t> firstTeamRowOf(const std::vector<Row>& rows, const League& teams)
{
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].blank())
            continue;
        if (markAt(rows[row].cells, 0, teams, 0).team == 0)
            return row;
        if (isHeaderRow(rows[row], teams, 0) || (isNoteRow(rows[row]) && !wrapsOnto(rows, row, teams, 0)))
            continue;
        return row;
    }
    return std::nullopt;
}

std::optional<Sheet> sheetIn(std::string_view text, const Dialect& dialect, const League& teams)
{
    Sheet sheet{dialect.separator, cutRows(text, dialect, teams), 0};
    const auto first = firstTeamRowOf(sheet.rows, teams);
    if (!first || (cutAtTheWrongSeparator(sheet.rows, *first, sheet.separator) &&
                   !faultPutBack("reading-at-the-wrong-separator")))
        return std::nullopt;
    sheet.firstTeamRow = *first;
    return sheet;
}

} // namespace lines::importing
