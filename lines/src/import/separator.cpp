// Separator: which of ":", ",", ";" and a tab cuts the file into its cells,
// told by the first team's row, which starts with team 1's mark.
#include "deliberatefault.h"
#include "stages.h"

#include <algorithm>
#include <array>

namespace lines::importing {

namespace {

// Another separator before a digit in a cell ("ALD;0", a tab before a value):
// the row is cut at the wrong separator.
bool holdsAnotherSeparatorBeforeADigit(const std::string& cell, char separator)
{
    for (std::size_t at = 0; at + 1 < cell.size(); ++at)
        if (cell[at] != separator && separators.find(cell[at]) != std::string_view::npos && cell[at + 1] >= '0' &&
            cell[at + 1] <= '9')
            return true;
    return false;
}

// The row starts with team 1's mark: not where the mark only resembles it
// (white space aside, a number) and its cell holds another separator before
// a digit.
bool startsWithFirstTeamsMark(const Row& row, const League& teams, char separator)
{
    if (markAt(row.cells, 0, teams, 0).team != 0)
        return false;
    // Most of its cells holding another separator before a digit, and no
    // number with a decimal comma ("5<TAB>58" where "1,5<TAB>58,00" was cut
    // at ","): the row is cut at the wrong one.
    const auto cutWrong =
        static_cast<std::size_t>(std::count_if(row.cells.begin() + 1, row.cells.end(), [&](const Cell& c) {
            return !isSpreadsheetNumber(c.text) && holdsAnotherSeparatorBeforeADigit(c.text, separator);
        }));
    if (2 * cutWrong > row.cells.size() && !faultPutBack("typed-decimal-mark-tab"))
        return false;
    const std::string& cell = row.cells.front().text;
    return cell == teams.front() || !holdsAnotherSeparatorBeforeADigit(cell, separator);
}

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

std::optional<Sheet> sheetOf(std::string_view text, const League& teams)
{
    // Cut as each separator would cut it, only as far as needed: the first
    // whose first team row starts with team 1's mark is the separator.
    std::array<std::optional<Sheet>, separators.size()> candidates;
    for (std::size_t at = 0; at < separators.size(); ++at) {
        Sheet sheet{separators[at], cutRows(text, separators[at], teams), 0};
        const auto first = firstTeamRowOf(sheet.rows, teams);
        if (!first)
            continue;
        sheet.firstTeamRow = *first;
        if (startsWithFirstTeamsMark(sheet.rows[*first], teams, sheet.separator))
            return sheet;
        candidates[at] = std::move(sheet);
    }
    // Team 1's mark as a spreadsheet changed it (a number, a date, U+FFFD),
    // or no mark at all: a split counts where its first cell holds none of
    // the other separators (but as a number's decimal comma), so that
    // "ALD;0" (values with decimal commas cut at ",") never counts; of those,
    // the one whose first team row holds the most numbers.
    std::optional<Sheet>* best = nullptr;
    std::size_t mostNumbers = 0;
    for (auto& candidate : candidates) {
        if (!candidate)
            continue;
        const Row& first = candidate->rows[candidate->firstTeamRow];
        const std::string& cell = first.cells.front().text;
        const bool othersInIt = std::any_of(separators.begin(), separators.end(), [&](char other) {
            return other != candidate->separator && cell.find(other) != std::string::npos;
        });
        const auto numbers =
            static_cast<std::size_t>(std::count_if(first.cells.begin() + 1, first.cells.end(),
                                                   [](const Cell& value) { return isSpreadsheetNumber(value.text); }));
        if (first.cells.size() > 1 && (!othersInIt || isSpreadsheetNumber(cell)) && (!best || numbers > mostNumbers)) {
            best = &candidate;
            mostNumbers = numbers;
        }
    }
    if (best)
        return std::move(**best);
    return std::nullopt;
}

} // namespace lines::importing
