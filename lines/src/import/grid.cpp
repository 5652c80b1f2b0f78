// Grid: the rows judged as a sheet of cells before any value is read. Each
// team's line is its mark, 48 value cells, then any number of empty cells (a
// spreadsheet's padding) and notes; a line wrapped after one of its
// separators goes on in the row below it, and two lines joined on one row
// are two. A file is refused wherever a value would otherwise land on
// another team or value number than its cell had in the sheet.
#include "deliberatefault.h"
#include "stages.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

namespace lines::importing {

namespace {

bool holdsNumber(const Cell& cell) { return numberOf(cell.text).hasDigits; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The cells of a row up to its last that holds anything, a blank included:
// how wide a spreadsheet writes every row.
std::size_t contentWidthOf(const Row& row)
{
    for (std::size_t cells = row.cells.size(); cells > 0; --cells)
        if (!row.cells[cells - 1].text.empty())
            return cells;
    return 0;
}

// Builds the grid row by row from the sheet's first team row.
class GridBuilder {
public:
    GridBuilder(const Sheet& sheet, const League& teams) : sheet_(sheet), teams_(teams) {}

    Grid build()
    {
        for (const Row& row : sheet_.rows)
            grid_.contentWidth = std::max(grid_.contentWidth, contentWidthOf(row));
        for (std::size_t row = sheet_.firstTeamRow; row < sheet_.rows.size(); ++row) {
            const Row& cells = sheet_.rows[row];
            if (cells.blank())
                continue;
            // A header with a line joined to it: the header passed over, the line read.
            if (!wrapped_ && startsWithAHeader(cells, teams_, grid_.teams.size())) {
                Row rest = cells;
                rest.cells.erase(rest.cells.begin(), rest.cells.begin() + valuesPerLine + 1);
                while (!rest.cells.empty() && isBlank(rest.cells.front().text))
                    rest.cells.erase(rest.cells.begin());
                if (!rest.cells.empty())
                    take(rest);
                continue;
            }
            if (!passedOver(row))
                take(cells);
        }
        return std::move(grid_);
    }

private:
    // A row that moves nothing: a header of the value numbers, or, between
    // or below the lines, a row that holds no number and no team's mark (a
    // note, a comment, dashes, a signature), and is no line of values with
    // another separator (most of a line's numbers in its text) or a team's line
    // wrapped right after its mark.
    bool passedOver(std::size_t at) const
    {
        const Row& row = sheet_.rows[at];
        if (isHeaderRow(row, teams_, grid_.teams.size()))
            return true;
        if (wrapped_ || mayBeATeamsLine(row.cells.front(), teams_))
            return false;
        // A team's line wrapped right after its mark, whatever the mark holds:
        // the mark and the separator alone on the row (a spreadsheet's padded
        // row of a note ends with separators too).
        if (row.cells.size() == 2 && grid_.teams.size() < teamLineCount &&
            wrapsOnto(sheet_.rows, at, teams_, grid_.teams.size()))
            return false;
        std::size_t numbersInText = 0;
        for (const Cell& cell : row.cells) {
            if (isSpreadsheetNumber(cell.text))
                return false;
            for (std::size_t at = 0; at < cell.text.size(); ++at)
                numbersInText += isDigit(cell.text[at]) && (at == 0 || !isDigit(cell.text[at - 1]));
        }
        return 2 * numbersInText < valuesPerLine;
    }

    void take(const Row& row)
    {
        std::size_t at = 0;
        if (continuesTheLineAbove(row))
            open().values.pop_back(); // the empty cell after the separator that ended the row above
        else
            at = startLine(row.cells, 0);
        const bool continued = at == 0;
        lastCellIsAValue_ = false;
        fill(row.cells, at, row.endsWithSeparator);
        if (continued && openIsATeam_ && isWrappedHeader(grid_.teams.back()))
            grid_.teams.pop_back();
        wrapped_ = row.endsWithSeparator && lastCellIsAValue_;
    }

    // A header of the value numbers wrapped over rows, whole now: no team's
    // line, as the header on one row is none.
    bool isWrappedHeader(const TeamLine& line) const
    {
        if (line.values.size() < valuesPerLine)
            return false;
        Row header;
        header.cells.push_back({line.markBytes, line.line, 0, false});
        header.cells.insert(header.cells.end(), line.values.begin(), line.values.begin() + valuesPerLine);
        return isHeaderRow(header, teams_, grid_.teams.size() - 1);
    }

    // A line wrapped after one of its separators: the row above ended with
    // the separator inside a line (a team's, or a copy below the lines), and
    // this one starts with a value,
    // not the next team's mark. (A number that is another team's mark, as in
    // a league of numbers, goes on the line too: a line so moved holds a
    // value too many or too few there.)
    bool continuesTheLineAbove(const Row& row) const
    {
        const int next = static_cast<int>(grid_.teams.size());
        return wrapped_ && holdsNumber(row.cells.front()) && markAt(row.cells, 0, teams_, next).team != next;
    }

    // A new line from cells[at] on: the next team's, or a row after the
    // 26th. Where its values start.
    std::size_t startLine(const std::vector<Cell>& cells, std::size_t at)
    {
        const bool isTeam = grid_.teams.size() < teamLineCount;
        const int index = static_cast<int>(grid_.teams.size());
        const Mark mark = markAt(cells, at, teams_, isTeam ? index : -1);
        TeamLine line;
        line.line = cells[at].line;
        line.markColumn = cells[at].column;
        // A team's abbreviation holding the separator, kept whole in one cell
        // (it holds a line end too), stands in a sheet as its pieces.
        line.markCells = mark.cells;
        if (mark.cells == 1 && !cells[at].quoted)
            line.markCells +=
                static_cast<std::size_t>(std::count(cells[at].text.begin(), cells[at].text.end(), sheet_.separator));
        line.mark = mark.text;
        line.markBytes = mark.bytes;
        line.markTeam = mark.team;
        line.markedAsItself = isTeam && mark.team == index;
        (isTeam ? grid_.teams : grid_.after).push_back(std::move(line));
        openIsATeam_ = isTeam;
        return at + mark.cells;
    }

    TeamLine& open() { return openIsATeam_ ? grid_.teams.back() : grid_.after.back(); }

    void fill(const std::vector<Cell>& cells, std::size_t at, bool rowEndsWithSeparator)
    {
        while (at < cells.size()) {
            TeamLine& line = open();
            lastCellIsAValue_ = line.values.size() < valuesPerLine;
            if (lastCellIsAValue_) {
                line.values.push_back(cells[at++]);
                continue;
            }
            if (joinsTheNextTeam(cells, at, !line.tail.empty(), rowEndsWithSeparator)) {
                at = startLine(cells, at);
                continue;
            }
            line.tail.push_back(cells[at++]);
        }
    }

    // Two lines joined on one row (an editor's join): right after value 48
    // stands the next team's own mark; after a note, or a blank mark (blank
    // cells are a spreadsheet's padding too), only where a whole line of
    // values follows it, or, for a mark that is not blank, where numbers
    // (all but at most one) follow it to the row's end and the row ends with
    // the separator (the joined line wrapped onto the next row).
    bool joinsTheNextTeam(const std::vector<Cell>& cells, std::size_t at, bool afterANote,
                          bool rowEndsWithSeparator) const
    {
        const std::size_t next = grid_.teams.size();
        if (!openIsATeam_ || next >= teamLineCount)
            return false;
        const Mark mark = markAt(cells, at, teams_, static_cast<int>(next));
        if (mark.team != static_cast<int>(next))
            return false;
        // A whole line of values: 48 cells follow, most of them numbers; after
        // a blank mark (which padding makes too) none empty and all numbers
        // but at most two (values typed over with a word).
        const std::size_t after = at + mark.cells;
        const auto lineAfter = [&](const auto& holds) {
            return static_cast<std::size_t>(
                std::count_if(cells.begin() + static_cast<std::ptrdiff_t>(after),
                              cells.begin() + static_cast<std::ptrdiff_t>(after + valuesPerLine), holds));
        };
        constexpr std::size_t wordsTypedOver = 2;
        const bool blankMark = isBlank(cells[at].text);
        const bool wholeLineFollows =
            cells.size() >= after + valuesPerLine &&
            (blankMark ? lineAfter(holdsNumber) + wordsTypedOver >= valuesPerLine &&
                             lineAfter([](const Cell& cell) { return isBlank(cell.text); }) == 0
                       : 2 * lineAfter(holdsNumber) > valuesPerLine);
        const auto numbersToTheEnd = [&] {
            return static_cast<std::size_t>(
                std::count_if(cells.begin() + static_cast<std::ptrdiff_t>(after), cells.end() - 1, holdsNumber));
        };
        const bool wrappedLineFollows = rowEndsWithSeparator && after + 1 < cells.size() &&
                                        numbersToTheEnd() + 1 >= cells.size() - 1 - after && numbersToTheEnd() > 0;
        return wholeLineFollows || (!blankMark && (!afterANote || wrappedLineFollows));
    }

    const Sheet& sheet_;
    const League& teams_;
    Grid grid_;
    bool openIsATeam_ = true;
    bool wrapped_ = false;
    bool lastCellIsAValue_ = false;
};

// How many values a line holds: its value cells up to the last that is not
// empty (the empty cell after a row's last separator ends it, it is none).
std::size_t valuesHeld(const TeamLine& line)
{
    std::size_t held = line.values.size();
    while (held > 0 && isBlank(line.values[held - 1].text))
        --held;
    return held;
}

// The cells a line's row is written with, its padding included.
std::size_t rowWidth(const TeamLine& line)
{
    const Cell& last = line.tail.empty() ? line.values.back() : line.tail.back();
    return last.column + 1;
}

// An empty cell at the end of a line that the sheet's padding could have
// made: the line is no wider than the widest row's content, so that no
// separator of lineexport's ends it. A value lost there (a cell deleted,
// the cells after it moved left) and one emptied look the same.
bool endsInPadding(const TeamLine& line, const Grid& grid) { return rowWidth(line) <= grid.contentWidth; }

// A mark that is text a spreadsheet would keep as text: not blank, no
// number, no date.
bool isTextMark(std::string_view mark)
{
    mark = trimmed(mark);
    if (mark.empty() || isSpreadsheetNumber(mark))
        return false;
    const bool dateLike = mark.find_first_not_of("0123456789/-. ") == std::string_view::npos;
    return !dateLike;
}

// A mark as the rule for another league's file compares it: white space,
// NUL bytes and quotes aside, without case.
std::string foldedMark(std::string_view mark)
{
    std::string folded;
    for (char c : trimmed(mark))
        if (c != '\0' && c != quote)
            folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return std::string(trimmed(folded));
}

// ---- The league's current lines as evidence ----
//
// The file was most likely edited from the league's export, so a run of
// cells that each hold the current value of the neighbouring place (one
// value right, or the team below or above) is the footprint of cells moved
// there. Such a run only confirms a shape that a cell already shows (a word
// or a gap in value 48, the last team's empty cell, a row of values below
// the lines); it never refuses on its own, and a swap, a rotation or a
// team's lines copied from a neighbour (made on purpose) shows none. A cell
// whose current value equals its neighbour's tells nothing either way: the
// run needs at least 3 cells that tell.
constexpr std::size_t cellsThatShowAShift = 3;

// The byte a value cell stores, where it holds a number.
std::optional<unsigned> storedByte(const Cell& cell)
{
    const ValueNumber number = numberOf(cell.text);
    if (!number.hasDigits)
        return std::nullopt;
    return static_cast<std::uint32_t>(number.value) & 0xFFu;
}

// Line `team`'s values from some value on to value 47 hold the current
// values one place right (a cell deleted with "shift cells left"): the
// first value of that run, or nothing.
std::optional<std::size_t> shiftedLeftFrom(const TeamLine& line, std::size_t team, const League& teams)
{
    if (line.values.size() < valuesPerLine || team >= teams.size())
        return std::nullopt;
    std::size_t telling = 0;
    std::optional<std::size_t> from;
    for (std::size_t value = valuesPerLine - 1; value-- > 0;) {
        const auto byte = storedByte(line.values[value]);
        if (!byte || *byte != teams.current(team, value + 1))
            break;
        if (teams.current(team, value) != teams.current(team, value + 1)) {
            ++telling;
            from = value;
        }
    }
    if (telling < cellsThatShowAShift)
        return std::nullopt;
    return from;
}

// The sheet's column of a line's value (from 0): after its mark's cells,
// as a spreadsheet holds the line (in an editor a line may be wrapped or
// joined, in a sheet a mark of several cells moves its values right).
std::size_t sheetColumn(const TeamLine& line, std::size_t value) { return line.markCells + value; }

// The value (from 0) of a team's line in the sheet's column `column`, or
// nothing.
std::optional<std::size_t> valueInColumn(const TeamLine& line, std::size_t column)
{
    if (column < line.markCells || column - line.markCells >= std::min(line.values.size(), valuesPerLine))
        return std::nullopt;
    return column - line.markCells;
}

// The sheet's column `column` holds, from the last team up, each team's
// cell holding the current value of the team `step` away in that column
// (1: the team below, as Delete Cells with "shift cells up" leaves it; -1:
// the team above, as Insert Cells with "shift cells down" does): how many
// cells of that run tell it.
std::size_t tellingInColumn(const Grid& grid, std::size_t column, int step, const League& teams)
{
    if (grid.teams.size() < teamLineCount)
        return 0;
    std::size_t telling = 0;
    const std::size_t first = step < 0 ? 1 : 0;
    for (std::size_t team = step < 0 ? teamLineCount : teamLineCount - 1; team-- > first;) {
        const std::size_t from = step < 0 ? team - 1 : team + 1;
        const auto here = valueInColumn(grid.teams[team], column);
        const auto there = valueInColumn(grid.teams[from], column);
        if (!here || !there)
            break;
        const auto byte = storedByte(grid.teams[team].values[*here]);
        if (!byte || *byte != teams.current(from, *there))
            break;
        telling += teams.current(team, *here) != teams.current(from, *there);
    }
    return telling;
}

// A row whose values are the totals of the team lines above it, plain or
// mod 256, as the file holds them or as TEAMS.DB does, in most of its
// columns (a value typed after the totals were made leaves a few others):
// not all zeros, not the row above, not its own team's current lines.
constexpr std::size_t totalsColumnsAgreeing = 40;

bool isTotalsRow(const TeamLine& row, std::size_t linesAbove, const Grid& grid, const League& teams,
                 std::optional<std::size_t> ownTeam)
{
    if (row.values.size() < valuesPerLine || linesAbove < teamLineCount - 1 || linesAbove > grid.teams.size())
        return false;
    std::size_t agreeing = 0;
    bool allZero = true;
    bool likeTheRowAbove = true;
    bool likeItsOwnLines = ownTeam.has_value();
    for (std::size_t value = 0; value < valuesPerLine; ++value) {
        const ValueNumber number = numberOf(row.values[value].text);
        if (!number.hasDigits)
            return false;
        long long fileSum = 0;
        long long currentSum = 0;
        for (std::size_t team = 0; team < linesAbove; ++team) {
            fileSum += numberOf(grid.teams[team].values.at(value).text).value;
            currentSum += teams.current(team, value);
        }
        long long wholeSum = 0;
        for (std::size_t team = 0; team < teamLineCount; ++team)
            wholeSum += teams.current(team, value);
        const long long n = number.value;
        const std::array<long long, 3> sums{fileSum, currentSum, wholeSum};
        const bool agrees =
            std::any_of(sums.begin(), sums.end(), [n](long long sum) { return n == sum || n == sum % 256; });
        agreeing += agrees;
        allZero = allZero && n == 0;
        const auto above = storedByte(grid.teams[linesAbove - 1].values.at(value));
        likeTheRowAbove = likeTheRowAbove && above && *above == (static_cast<std::uint32_t>(n) & 0xFFu);
        likeItsOwnLines = likeItsOwnLines && (static_cast<std::uint32_t>(n) & 0xFFu) == teams.current(*ownTeam, value);
    }
    return agreeing >= totalsColumnsAgreeing && !allZero && !likeTheRowAbove && !likeItsOwnLines;
}

// Every team line read carries its own team's mark, not blank, and the
// league's marks tell its teams apart: then a row below them that no mark
// names is no team's line.
bool marksTellTheLines(const Grid& grid, const League& teams)
{
    std::set<std::string> marks;
    for (const std::string& team : teams)
        marks.insert(foldedMark(team));
    return marks.size() == teams.size() && std::all_of(grid.teams.begin(), grid.teams.end(), [](const TeamLine& line) {
               return line.markedAsItself && !isBlank(line.mark);
           });
}

// ---- Refusals, in the order they are judged ----

// Lines that carry no mark of this league (a line marked as another team is
// a moved line, judged as such): text, numbers, a deleted column's values; with more than 20 of them, the file's marks
// are not this league's. A league whose own abbreviations are blank, all alike or numbers has no marks to tell another
// league's file by.
constexpr std::size_t foreignMarksOfAnotherLeague = 20;

bool leagueHasMarksOfItsOwn(const League& teams)
{
    std::set<std::string> own;
    std::size_t ownTextMarks = 0;
    for (const std::string& team : teams) {
        own.insert(foldedMark(team));
        ownTextMarks += isTextMark(team);
    }
    return ownTextMarks >= foreignMarksOfAnotherLeague && own.size() >= 2;
}

std::vector<const TeamLine*> linesOfForeignMarks(const Grid& grid, const League& teams)
{
    std::vector<const TeamLine*> foreign;
    for (std::size_t team = 0; team < grid.teams.size(); ++team) {
        const TeamLine& line = grid.teams[team];
        if (faultPutBack("column-a-deleted-beside-notes") && isSpreadsheetNumber(line.mark))
            continue;
        if (!isBlank(line.mark) && foldedMark(line.mark) != foldedMark(teams[team]) &&
            teamsMarkedBy(line.markBytes, teams).empty())
            foreign.push_back(&line);
    }
    return foreign;
}

bool marksAreForeign(const std::vector<const TeamLine*>& foreign, const League& teams)
{
    return foreign.size() > foreignMarksOfAnotherLeague && leagueHasMarksOfItsOwn(teams);
}

// More than half of the values read differ from the league's current lines.
bool valuesAreForeign(const Grid& grid, const League& teams)
{
    std::size_t differing = 0;
    std::size_t read = 0;
    for (std::size_t team = 0; team < grid.teams.size(); ++team)
        for (std::size_t value = 0; value < grid.teams[team].values.size() && value < valuesPerLine; ++value) {
            ++read;
            const auto number = static_cast<std::uint32_t>(numberOf(grid.teams[team].values[value].text).value);
            differing += (number & 0xFF) != teams.current(team, value);
        }
    return 2 * differing > read;
}

// Another league's lines: marks and values together. Most marks are not
// this league's at their place and most values differ from its lines. Its
// own lines under other names are read, with one warning.
Misfit anotherLeagueFault(const Grid& grid, const League& teams)
{
    const std::vector<const TeamLine*> foreign = linesOfForeignMarks(grid, teams);
    if (!marksAreForeign(foreign, teams) || !valuesAreForeign(grid, teams))
        return {};
    if (faultPutBack("another-league-sharing-a-mark") &&
        std::any_of(grid.teams.begin(), grid.teams.end(), [](const TeamLine& line) { return line.markedAsItself; }))
        return {};
    return Misfit([first = foreign[0], second = foreign[1]] { return words::anotherLeague(*first, *second); });
}

// A column stands before the abbreviations: a line not marked as itself
// holds its own team's abbreviation as its value 1.
Misfit columnBeforeAbbreviationsFault(const Grid& grid, const League& teams)
{
    for (std::size_t team = 0; team < grid.teams.size(); ++team) {
        const TeamLine& line = grid.teams[team];
        if (!line.markedAsItself && !line.values.empty() && !isBlank(teams[team]) &&
            isMarkOf(line.values.front().text, teams, static_cast<int>(team)))
            return Misfit([&line, &teams, team] { return words::columnBeforeAbbreviations(line, teams, team); });
    }
    return {};
}

// The first cell after value 48 that is not empty, or nothing.
const Cell* firstAfterValue48(const TeamLine& line)
{
    for (const Cell& cell : line.tail)
        if (!isBlank(cell.text))
            return &cell;
    return nullptr;
}

// A line that holds a cell too many: a number right after its value 48.
bool holdsACellTooMany(const TeamLine& line)
{
    return line.values.size() == valuesPerLine && !line.tail.empty() && !isBlank(line.tail.front().text) &&
           isSpreadsheetNumber(line.tail.front().text);
}

// A column inserted among the values (a column of names, an empty one): the
// lines that hold a cell too many hold text or nothing in one value column,
// most of them. Names the value it comes after.
Misfit insertedColumnFault(const Grid& grid)
{
    std::vector<const TeamLine*> over;
    for (const TeamLine& line : grid.teams)
        if (holdsACellTooMany(line))
            over.push_back(&line);
    if (over.size() < 2)
        return {};
    std::size_t bestColumn = 0;
    std::size_t bestCount = 0;
    for (std::size_t value = 0; value < valuesPerLine; ++value) {
        const std::size_t count = static_cast<std::size_t>(std::count_if(
            over.begin(), over.end(), [value](const TeamLine* line) { return !holdsNumber(line->values[value]); }));
        if (count > bestCount) {
            bestCount = count;
            bestColumn = value;
        }
    }
    if (2 * bestCount <= over.size())
        return {};
    const auto example = std::find_if(over.begin(), over.end(), [bestColumn](const TeamLine* line) {
        return !holdsNumber(line->values[bestColumn]);
    });
    return Misfit([bestColumn, &cell = (*example)->values[bestColumn], bestCount] {
        return words::insertedColumn(bestColumn, cell, bestCount);
    });
}

// What is wrong with one team's line as a row of the sheet: values lost or
// added, a NUL byte in a value, a number after value 48, a second team's
// lines marked as another team.
Misfit lineShapeFault(const TeamLine& line, std::size_t team, const Sheet& sheet, const League& teams)
{
    const std::size_t held = valuesHeld(line);
    if (line.values.size() < valuesPerLine)
        return Misfit([&line, held, separator = sheet.separator] { return words::valuesHeld(line, held, separator); });
    for (std::size_t value = 0; value < valuesPerLine; ++value)
        if (line.values[value].text.find('\0') != std::string::npos)
            return Misfit([&line, &teams, team, value] { return words::nulInValue(line, teams, team, value); });
    // A line that ends with an empty value 48 and nothing after it but
    // empty cells: a cell deleted from it, the cells after it moved left,
    // looks the same as value 48 emptied, so it is never stored as 0.
    if (isBlank(line.values.back().text) && !firstAfterValue48(line))
        return Misfit([&line, held] {
            return line.tail.empty() ? words::lostValue(line, held) : words::emptiedLastValue(line, held);
        });
    for (std::size_t cell = 0; cell < line.tail.size(); ++cell) {
        const Cell& after = line.tail[cell];
        if (isBlank(after.text))
            continue;
        if (isSpreadsheetNumber(after.text))
            return Misfit([&line, &after] { return words::valueAfterValue48(line, after); });
        // A note: the rest of the row is its, unless it is a second team's lines.
        if (line.tail.size() - cell > valuesPerLine)
            return Misfit([&after, &teams, team] { return words::twoTeamsOnALine(after, teams, team + 1); });
        break;
    }
    return {};
}

// A moved line: it carries the abbreviation of another team, and that team's
// own line does not carry it (a line copied to another team's place keeps
// its original, so it is no move). Line `index` is team `index`'s, or, from
// 26 on, a row after the 26th.
Misfit movedLineFault(const Grid& grid, std::size_t index, const League& teams)
{
    const auto lineAt = [&](std::size_t at) -> const TeamLine* {
        if (at < grid.teams.size())
            return &grid.teams[at];
        return at >= teams.size() && at - teams.size() < grid.after.size() ? &grid.after[at - teams.size()] : nullptr;
    };
    const TeamLine& line = *lineAt(index);
    if (line.markedAsItself)
        return {};
    const std::vector<int> marked = teamsMarkedBy(line.markBytes, teams);
    if (marked.empty())
        return {};
    for (int team : marked)
        if (const TeamLine* own = lineAt(static_cast<std::size_t>(team)); own && own->markedAsItself)
            return {};
    const auto team = static_cast<std::size_t>(marked.front());
    const TeamLine* own = lineAt(team);
    const TeamLine* before = team > 0 ? lineAt(team - 1) : nullptr;
    words::Move move{&line, index, team, own, before, words::MoveCause::movedSwappedOrSorted};
    if (own && index < teams.size() && isMarkOf(own->markBytes, teams, static_cast<int>(index)))
        move.cause = words::MoveCause::swapped;
    else if (team + 1 == index && own && before && own->mark == before->mark)
        move.cause = words::MoveCause::pastedTwice;
    else if (team + 1 == index && own && teamsMarkedBy(own->markBytes, teams).empty())
        move.cause = words::MoveCause::addedAbove;
    else if (team == index + 1)
        move.cause = words::MoveCause::deletedOrMoved;
    return Misfit([move, &teams] { return words::movedLine(move, teams); });
}

// Insert Cells with "shift cells down" in a value column of a team's line
// leaves that cell empty and every value below it a team down, down to the
// last team's and beyond (into a row below the lines, which may hide it).
// An emptied cell there is refused where every cell below it in its column
// to the last team holds the current value of the team above, at least 3
// of them telling; otherwise 0 is stored, with its warning.
Misfit emptiedAboveCellsPushedDownFault(const Grid& grid, const League& teams)
{
    if (grid.teams.size() < teamLineCount)
        return {};
    const auto pushedDownBelow = [&](std::size_t emptied, std::size_t column) {
        std::size_t telling = 0;
        for (std::size_t team = emptied + 1; team < teamLineCount; ++team) {
            const auto here = valueInColumn(grid.teams[team], column);
            const auto above = valueInColumn(grid.teams[team - 1], column);
            const auto byte = here ? storedByte(grid.teams[team].values[*here]) : std::nullopt;
            if (!above || !byte || *byte != teams.current(team - 1, *above))
                return false;
            telling += teams.current(team, *here) != teams.current(team - 1, *above);
        }
        return telling >= cellsThatShowAShift;
    };
    for (std::size_t team = 0; team + 1 < teamLineCount; ++team) {
        const TeamLine& line = grid.teams[team];
        for (std::size_t value = 0; value < valuesPerLine && value < line.values.size(); ++value)
            if (isBlank(line.values[value].text) && !faultPutBack("shifted-down-above-a-note") &&
                pushedDownBelow(team, sheetColumn(line, value)))
                return Misfit(
                    [&line, &teams, team, value] { return words::emptiedAboveAShift(line, teams, team, value); });
    }
    return {};
}

// Delete Cells with "shift cells up" in a value column leaves the last
// team's cell empty and every value below the deleted one a team up. An
// emptied cell there is refused where the cells above show the shift, or
// where the sheet's padding could have made the row (the deleted cell's
// value may have been typed over since); otherwise 0 is stored.
Misfit emptyValueOnTheLastLineFault(const Grid& grid, const League& teams)
{
    if (grid.teams.size() < teamLineCount)
        return {};
    const TeamLine& last = grid.teams.back();
    for (std::size_t value = 0; value < valuesPerLine; ++value)
        if (isBlank(last.values[value].text) &&
            (endsInPadding(last, grid) ||
             (!faultPutBack("shifted-up-export") &&
              tellingInColumn(grid, sheetColumn(last, value), 1, teams) >= cellsThatShowAShift)))
            return Misfit([&last, &teams, value] { return words::emptyValueOnTheLastLine(last, teams, value); });
    return {};
}

// Delete Cells with "shift cells left" in a team's row pulls what stood
// after value 48 (a note, an empty cell) into it and every value after the
// deleted cell one place left: value 48 holds no number and the values
// before it, to the row's end, the current values one place right. On most
// lines at once, a column was deleted.
Misfit shiftedLeftFault(const Grid& grid, const League& teams)
{
    std::vector<std::pair<const TeamLine*, std::size_t>> shifted;
    for (std::size_t team = 0; team < grid.teams.size(); ++team) {
        const TeamLine& line = grid.teams[team];
        if (line.values.size() < valuesPerLine || storedByte(line.values.back()))
            continue;
        if (faultPutBack("shifted-left-beside-a-note") && !isBlank(line.values.back().text))
            continue;
        if (const auto from = shiftedLeftFrom(line, team, teams))
            shifted.emplace_back(&line, *from);
    }
    if (shifted.empty())
        return {};
    const auto& [line, from] = shifted.front();
    const std::size_t team = static_cast<std::size_t>(line - grid.teams.data());
    if (2 * shifted.size() > grid.teams.size() && faultPutBack("column-a-deleted-beside-notes"))
        return {};
    const bool column = 2 * shifted.size() > grid.teams.size();
    return Misfit([column, shiftedLine = line, &teams, team, shiftedFrom = from, lines = shifted.size()] {
        return column ? words::columnDeleted(*shiftedLine, shiftedFrom, lines)
                      : words::cellDeleted(*shiftedLine, teams, team, shiftedFrom);
    });
}

// A row below the lines that holds numbers in some value columns but not
// all: Insert Cells with "shift cells down" pushes the last team's values
// into it (its first cell empty, or a note already there, each value the
// last team's current one and the column above showing the shift); a gap
// in a row of values (a copy of a team's line, a totals row) is what cells
// moved up leave, whatever its mark.
Misfit shiftedCellsFault(const Grid& grid, const League& teams)
{
    for (const TeamLine& row : grid.after) {
        std::vector<std::size_t> held;
        for (std::size_t value = 0; value < row.values.size() && value < valuesPerLine; ++value)
            if (isSpreadsheetNumber(row.values[value].text))
                held.push_back(value + 1);
        if (held.empty() || held.size() == valuesPerLine)
            continue;
        // A gap is an empty cell (or one the row does not reach), not text.
        const std::size_t reached = std::min(row.values.size(), valuesPerLine);
        const bool gap = reached < valuesPerLine ||
                         std::any_of(row.values.begin(), row.values.begin() + static_cast<std::ptrdiff_t>(reached),
                                     [](const Cell& cell) { return isBlank(cell.text); });
        // A copy of a team's line, gaps and all, shows no move, also where
        // some of either's values were typed over after the copy: each gap of
        // the row stands in that line too, and most of their values agree.
        const bool copiesATeamsLine = std::any_of(grid.teams.begin(), grid.teams.end(), [&](const TeamLine& line) {
            if (line.values.size() < reached)
                return false;
            std::size_t same = 0;
            for (std::size_t value = 0; value < reached; ++value) {
                if (isBlank(row.values[value].text) && !isBlank(line.values[value].text))
                    return false;
                same += row.values[value].text == line.values[value].text;
            }
            return 2 * same > reached;
        });
        if (2 * held.size() >= valuesPerLine && gap && !copiesATeamsLine)
            return Misfit([&row, held] { return words::cellsShifted(row, held, false); });
        if (row.markTeam >= 0)
            continue; // a team's mark: the moved-line rule judged it
        // Each held value the last team's current one in its column, and
        // some column showing the shift.
        const TeamLine* last = grid.teams.size() == teamLineCount ? &grid.teams.back() : nullptr;
        const auto lastTeamsValue = [&](std::size_t value) {
            const Cell& cell = row.values[value - 1];
            const auto theirs = last ? valueInColumn(*last, sheetColumn(row, value - 1)) : std::nullopt;
            const auto byte = storedByte(cell);
            return theirs && byte && *byte == teams.current(teamLineCount - 1, *theirs);
        };
        const auto columnShowsTheShift = [&](std::size_t value) {
            return tellingInColumn(grid, sheetColumn(row, value - 1), -1, teams) >= cellsThatShowAShift;
        };
        const bool pushedDown = !faultPutBack("shifted-down-above-a-note") && last &&
                                std::all_of(held.begin(), held.end(), lastTeamsValue) &&
                                std::any_of(held.begin(), held.end(), columnShowsTheShift);
        if (isBlank(row.mark) || pushedDown)
            return Misfit([&row, held] { return words::cellsPushedDown(row, held); });
    }
    return {};
}

// A row of 48 numbers that is the totals of the lines above it stands where
// team 26's line should: the file holds 25 team lines. A row of 48 numbers
// below the lines that is no such totals, where the marks cannot tell which
// line is extra, is a line added among the teams' lines.
Misfit totalsOrExtraLineFault(const Grid& grid, const League& teams)
{
    if (grid.teams.size() == teamLineCount) {
        const TeamLine& last = grid.teams.back();
        if (!faultPutBack("last-line-deleted-above-totals") && (!last.markedAsItself || isBlank(last.mark)) &&
            isTotalsRow(last, teamLineCount - 1, grid, teams, teamLineCount - 1))
            return Misfit([&grid] { return words::totalsInTheLastPlace(grid); });
    }
    if (marksTellTheLines(grid, teams))
        return {};
    for (const TeamLine& row : grid.after) {
        if (row.markTeam >= 0 || row.values.size() < valuesPerLine ||
            !std::all_of(row.values.begin(), row.values.begin() + valuesPerLine,
                         [](const Cell& cell) { return isSpreadsheetNumber(cell.text); }))
            continue;
        if (!isTotalsRow(row, grid.teams.size(), grid, teams, std::nullopt))
            return Misfit([&row] { return words::extraLine(row); });
    }
    return {};
}

} // namespace

Grid gridOf(const Sheet& sheet, const League& teams) { return GridBuilder(sheet, teams).build(); }

Misfit misfitOf(const Grid& grid, const Sheet& sheet, const League& teams)
{
    for (const auto& wholeFault : {columnBeforeAbbreviationsFault(grid, teams), shiftedLeftFault(grid, teams),
                                   anotherLeagueFault(grid, teams), insertedColumnFault(grid)})
        if (wholeFault)
            return wholeFault;
    for (std::size_t index = 0; index < teams.size() + grid.after.size(); ++index) {
        if (index >= grid.teams.size() && index < teams.size())
            continue;
        if (index < grid.teams.size())
            if (Misfit fault = lineShapeFault(grid.teams[index], index, sheet, teams)) {
                // A line added above a team's (typed in, a title with numbers): the moved line below it names
                // that cause better than the line's own shape.
                if (!grid.teams[index].markedAsItself && index + 1 < grid.teams.size())
                    if (Misfit moved = movedLineFault(grid, index + 1, teams))
                        return moved;
                return fault;
            }
        if (Misfit fault = movedLineFault(grid, index, teams))
            return fault;
    }
    for (const auto& fault : {totalsOrExtraLineFault(grid, teams), emptyValueOnTheLastLineFault(grid, teams),
                              shiftedCellsFault(grid, teams), emptiedAboveCellsPushedDownFault(grid, teams)})
        if (fault)
            return fault;
    if (grid.teams.size() < teamLineCount)
        return Misfit([&grid] { return words::endsTooSoon(grid); });
    return {};
}

std::vector<std::string> lineWarnings(const Grid& grid, const League& teams)
{
    std::vector<std::string> warnings;
    const std::vector<const TeamLine*> foreign = linesOfForeignMarks(grid, teams);
    if (marksAreForeign(foreign, teams))
        warnings.push_back(words::renamedLines(*foreign[0], *foreign[1]));
    for (std::size_t team = 0; team < grid.teams.size() && !marksAreForeign(foreign, teams); ++team) {
        const TeamLine& line = grid.teams[team];
        if (!line.mark.empty() && !line.markedAsItself)
            warnings.push_back(words::markedAsAnother(line, teams, team));
    }
    for (const TeamLine& row : grid.after) {
        const std::size_t numbers = static_cast<std::size_t>(std::count_if(
            row.values.begin(), row.values.end(), [](const Cell& cell) { return isSpreadsheetNumber(cell.text); }));
        if (row.markTeam < 0 && numbers == valuesPerLine)
            warnings.push_back(words::totalsNotRead(row));
        else if (row.markTeam >= 0 || numbers > 0)
            warnings.push_back(words::notRead(row));
    }
    return warnings;
}

} // namespace lines::importing
