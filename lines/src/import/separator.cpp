// Sheet: the rows of one dialect from the first team's row on, past blank
// rows, a header of the value numbers and notes above the lines.
#include "deliberatefault.h"
#include "stages.h"

#include <algorithm>

namespace lines::importing {

namespace {

// A note above the lines (a title, a date): no number after its first cell.
bool isNoteRow(const Row& row)
{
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

// A row that ends with the separator and whose line goes on in the next row
// that is not blank, which starts with a number and not team 1's or team
// 2's mark: team 1's line wrapped after its mark, however little it holds.
bool wrapsOnto(const std::vector<Row>& rows, std::size_t row, const League& teams)
{
    if (!rows[row].endsWithSeparator)
        return false;
    std::size_t next = row + 1;
    while (next < rows.size() && rows[next].blank())
        ++next;
    if (next >= rows.size() || !numberOf(rows[next].cells.front().text).hasDigits)
        return false;
    const int team = markAt(rows[next].cells, 0, teams, 0).team;
    return team != 0 && team != 1;
}

std::optional<std::size_t> firstTeamRowOf(const std::vector<Row>& rows, const League& teams)
{
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].blank())
            continue;
        if (markAt(rows[row].cells, 0, teams, 0).team == 0)
            return row;
        if (isHeaderRow(rows[row], teams, 0) || (isNoteRow(rows[row]) && !wrapsOnto(rows, row, teams)))
            continue;
        return row;
    }
    return std::nullopt;
}

std::optional<Sheet> sheetIn(std::string_view text, const Dialect& dialect, const League& teams)
{
    Sheet sheet{dialect.separator, cutRows(text, dialect, teams), 0};
    const auto first = firstTeamRowOf(sheet.rows, teams);
    if (!first)
        return std::nullopt;
    sheet.firstTeamRow = *first;
    return sheet;
}

} // namespace lines::importing
