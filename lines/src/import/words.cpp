// Words: every line the reading of importlines.txt says about a file, a
// refusal or a warning, naming the line as an editor counts lines, the team,
// the value (1 to 48, as a line shows them) and what stands there.
#include "stages.h"

#include <algorithm>

namespace lines::importing::words {

namespace {

constexpr std::string_view separatorsRead = "lineimport reads values separated by \":\", \",\", \";\" or a tab";

// Joins the cell's own line number with the trimmed team abbreviation and a 1-based value number,
// so index 0 reads "value 1" and index 47 reads "value 48".
std::string valueName(const TeamLine& line, const League& teams, std::size_t team, std::size_t value)
{
    return lineName(line.values.at(value).line) + ", team " + teamName(teams, team) + ", value " +
           std::to_string(value + 1);
}

// Tab and space are named in words because quoting them would show nothing legible; any other
// separator is shown in quotes, so ',' becomes "\",\"".
std::string separatorName(char separator)
{
    switch (separator) {
    case '\t':
        return "a tab";
    case ' ':
        return "spaces";
    default:
        return "\"" + std::string(1, separator) + "\"";
    }
}

// The separator, other than the file's, that cuts a line's text into the
// cells of a team's line: what its values seem separated by.
char seemsSeparatedBy(const std::string& text, char fileSeparator)
{
    // Candidates are tried in this fixed order, skipping the file's own separator, and the first
    // one that cuts the text into strictly more than valuesPerLine non-blank pieces wins. If none
    // does, 0 is returned, and callers treat that as "no suggestion".
    for (char candidate : std::string_view(",;\t |/\\:")) {
        if (candidate == fileSeparator)
            continue;
        std::size_t cells = 0;
        // The condition start <= size lets the piece after the last candidate be counted. A
        // missing candidate makes find return npos, which min clamps to the text's end, and start
        // then steps past size to end the loop. Blank pieces are not counted, so "a,,b" gives 2,
        // not 3.
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find(candidate, start), text.size());
            cells += !trimmed(std::string_view(text).substr(start, end - start)).empty();
            start = end + 1;
        }
        if (cells > valuesPerLine)
            return candidate;
    }
    return 0;
}

// Names at most five numbers, as given and without shifting them. {3, 7} gives "values 3 and 7",
// {1, 2, 3, 4, 5} gives "values 1, 2, 3, 4 and 5", and seven numbers give "values 1, 2, 3, 4, 5
// and 2 more".
std::string valueList(const std::vector<std::size_t>& values)
{
    constexpr std::size_t named = 5;
    std::string list = values.size() == 1 ? "value " : "values ";
    for (std::size_t at = 0; at < values.size() && at < named; ++at) {
        if (at > 0)
            list += at + 1 == values.size() ? " and " : ", ";
        list += std::to_string(values[at]);
    }
    if (values.size() > named)
        list += " and " + std::to_string(values.size() - named) + " more";
    return list;
}

} // namespace

std::string lineName(std::size_t line) { return "line " + std::to_string(line); }

// The abbreviation is looked up with at(), so a team index past the league's size throws instead
// of reading beyond it.
std::string teamName(const League& teams, std::size_t team) { return std::string(trimmed(teams.at(team))); }

// The text is trimmed, cut to 32 characters and quoted, and the ellipsis goes inside the closing
// quote only when something was cut; a 40-character value shows its first 32 followed by ...".
std::string shown(std::string_view text)
{
    constexpr std::size_t longest = 32;
    text = trimmed(text);
    return "\"" + std::string(text.substr(0, longest)) + (text.size() > longest ? "...\"" : "\"");
}

// Takes a 0-based column and gives spreadsheet letters in bijective base 26. Column 0 is A, 25 is
// Z, and 26 traces as left 27 then 'A', left 1 then 'A', giving AA.
std::string columnName(std::size_t column)
{
    std::string name;
    for (std::size_t left = column + 1; left > 0; left = (left - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (left - 1) % 26));
    return "column " + name;
}

// Keeps the count as digits and picks the word by it, so 1 gives "1 value" and 0 gives "0 values".
std::string plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// This message, like reportFile and savedAsUtf16, begins with a verb and needs a subject placed
// before it.
std::string spreadsheetFile()
{
    return "is a spreadsheet's own file (.xlsx or .ods), not text: save the sheet as text (CSV) under the name "
           "importlines.txt and run again";
}

std::string reportFile(std::string_view report, std::string_view name)
{
    return "holds " + std::string(report) + " that gamesheet writes (" + std::string(name) +
           "), not lines: run lineexport, edit exportlines.txt and save it as importlines.txt";
}

std::string savedAsUtf16()
{
    return "is saved as UTF-16 (\"Unicode\") text; save it as ANSI or UTF-8 text and run again";
}

std::string emptyFile() { return "the file is empty"; }

// Reports on the first non-blank row, or on the last row when all are blank. The rows vector must
// not be empty, because at() throws on it. The row's text is rebuilt by joining its cells with
// ":".
std::string notATable(const std::vector<Row>& rows, bool anyEndsWithColon)
{
    std::size_t first = 0;
    while (first + 1 < rows.size() && rows[first].blank())
        ++first;
    std::string fault;
    const Row& row = rows.at(first);
    std::string text;
    for (const Cell& cell : row.cells)
        text += (&cell == &row.cells.front() ? "" : ":") + cell.text;
    // A single cell means the row held no colon at all. The most frequent candidate is then
    // offered as the separator seen, and because the test is a strict greater-than, a tie keeps
    // the earlier candidate in the list.
    if (row.cells.size() == 1) {
        char found = 0;
        std::size_t most = 0;
        for (char candidate : std::string_view(",;\t| /\\")) {
            const auto count = static_cast<std::size_t>(std::count(text.begin(), text.end(), candidate));
            if (count > most) {
                most = count;
                found = candidate;
            }
        }
        fault = lineName(row.line) + " holds no \":\" between its values" +
                (found ? ", which seem separated by " + separatorName(found) : std::string()) + "; " +
                std::string(separatorsRead) + ", 48 to a team's line";
    } else {
        // The first colon follows the mark, so the cells between colons are colons - 1, and a
        // non-blank last cell adds one more. "ABC:1:2" gives 3 cells, 2 colons and 2 values, while
        // a 48-value line ending in ":" gives 50 cells, 49 colons and 48 values.
        const std::size_t colons = row.cells.size() - 1;
        const bool textAfterLastColon = !isBlank(row.cells.back().text);
        const std::size_t values = colons - 1 + (textAfterLastColon ? 1 : 0);
        // When the count is right, the count itself is not the fault, so only a general sentence
        // is given.
        fault = values == valuesPerLine
                    ? lineName(row.line) + " is not a team's line of 48 values"
                    : lineName(row.line) + " holds " + plural(values, "value", "values") + ", not 48";
    }
    // Prefixes the finding when no line ends in a colon, so the message first says why the file
    // was not read as lines at all.
    if (!anyEndsWithColon)
        fault = "no line ends with \":\" after its 48th value, as lineexport writes them, and the file is no table "
                "of 26 rows either: " +
                fault;
    return fault;
}

// Rebuilds the line's text from its mark and values with the file's separator. It adds a hint only
// when seemsSeparatedBy finds another separator that splits that text into more than valuesPerLine
// cells.
std::string valuesHeld(const TeamLine& line, std::size_t held, char separator)
{
    std::string fault = lineName(line.line) + " holds " + plural(held, "value", "values") + ", not 48";
    std::string text = line.mark;
    for (const Cell& cell : line.values)
        text += separator + cell.text;
    if (const char found = seemsSeparatedBy(text, separator))
        fault += ": its values seem separated by " + separatorName(found) + "; " + std::string(separatorsRead);
    return fault;
}

std::string lostValue(const TeamLine& line, std::size_t held)
{
    return lineName(line.line) + " holds " + plural(held, "value", "values") + ", not 48";
}

std::string emptiedLastValue(const TeamLine& line, std::size_t held)
{
    return lostValue(line, held) +
           ": its value 48 and the cells after it are empty, as when a cell was deleted and the cells after it "
           "moved left; if value 48 is meant to be empty, type 0 in it and run again";
}

// The cell must be an element of line.tail, because it is compared by address. Only the first tail
// cell makes the line hold 49 values; a later tail cell is worded as a number standing somewhere
// after value 48.
std::string valueAfterValue48(const TeamLine& line, const Cell& cell)
{
    const std::string remedy = "; if this is a note, give it a word; if a cell was inserted, remove it";
    const std::string what = shown(cell.text) + " stands after value 48 (" + columnName(cell.column) + ")";
    if (&cell == &line.tail.front())
        return lineName(cell.line) + " holds 49 values, not 48: " + what + remedy;
    return lineName(cell.line) + " holds a number after its value 48: " + what + remedy;
}

// The team index may lie past the league, as for a line after the last team, and then the generic
// "a team's" is used in place of an abbreviation.
std::string twoTeamsOnALine(const Cell& secondMark, const League& teams, std::size_t team)
{
    return lineName(secondMark.line) + " holds the lines of two teams, and the second is marked " +
           shown(secondMark.text) + ", not " + (team < teams.size() ? teamName(teams, team) : "a team's");
}

std::string nulInValue(const TeamLine& line, const League& teams, std::size_t team, std::size_t value)
{
    return valueName(line, teams, team, value) +
           ": holds a NUL byte, which no number holds; if the file was saved as UTF-16 (\"Unicode\") text, save "
           "it as ANSI or UTF-8 text and run again";
}

std::string columnBeforeAbbreviations(const TeamLine& line, const League& teams, std::size_t team)
{
    return lineName(line.line) + " holds its team's abbreviation, " + teamName(teams, team) +
           ", as its value 1: a column seems to stand before the abbreviations; remove it and run again";
}

// The value argument counts the values standing before the inserted column: 0 puts it right after
// the abbreviations, and 3 gives "after value 3".
std::string insertedColumn(std::size_t value, const Cell& example, std::size_t lines)
{
    const std::string where =
        value == 0 ? "between the abbreviations and value 1" : "after value " + std::to_string(value);
    return "a column seems to be inserted " + where + " (" + columnName(example.column) + "): on " +
           plural(lines, "line", "lines") + " it holds text or nothing where a value should stand (" +
           (isBlank(example.text) ? std::string("nothing") : shown(example.text)) + " on " + lineName(example.line) +
           "), and each of them holds a value too many; remove that column and run again";
}

// Always names the league's last team, because a shift-up delete leaves its empty cell on the last
// line.
std::string emptyValueOnTheLastLine(const TeamLine& line, const League& teams, std::size_t value)
{
    const std::string number = std::to_string(value + 1);
    return valueName(line, teams, teams.size() - 1, value) +
           ": is empty, as Delete Cells with \"shift cells up\" leaves the last team's cell, which moves every "
           "value below the deleted one a team up; if value " +
           number + " is meant to be empty, type 0 in it and run again";
}

std::string emptiedAboveAShift(const TeamLine& line, const League& teams, std::size_t team, std::size_t value)
{
    return valueName(line, teams, team, value) +
           ": is empty, and each value below it in its column is the value of the team above: a cell seems to have "
           "been inserted there with Insert Cells and \"shift cells down\", which moves every value below it a team "
           "down; remove it (Delete Cells, \"shift cells up\") and run again";
}

// valuesHeld is compared against 1 to valuesPerLine, so it must hold 1-based numbers. When the
// mark is not blank, the complement is listed instead: a line holding every value but 7 and 30
// gives "every value but values 7 and 30".
std::string cellsShifted(const TeamLine& row, const std::vector<std::size_t>& valuesHeld, bool markBlank)
{
    if (markBlank)
        return lineName(row.line) + ", below the last team's line, holds " + valueList(valuesHeld) +
               " alone: cells seem to have been inserted there with Insert Cells and \"shift cells down\", which "
               "moves every value below them a team down; remove the inserted cells (Delete Cells, \"shift cells "
               "up\") and run again";
    std::vector<std::size_t> missing;
    for (std::size_t value = 1; value <= valuesPerLine; ++value)
        if (std::find(valuesHeld.begin(), valuesHeld.end(), value) == valuesHeld.end())
            missing.push_back(value);
    return lineName(row.line) + ", below the last team's line, holds every value but " + valueList(missing) +
           ": cells seem to have been moved up or down there (Insert or Delete Cells, \"shift cells down\" or "
           "\"up\"), which moves every value below them a team down or up; undo that and run again";
}

std::string cellsPushedDown(const TeamLine& row, const std::vector<std::size_t>& valuesHeld)
{
    // A blank mark reads as the values standing alone; otherwise the mark is quoted as a note
    // beside them.
    const std::string beside = isBlank(row.mark) ? " alone" : " beside its note (" + shown(row.mark) + ")";
    return lineName(row.line) + ", below the last team's line, holds " + valueList(valuesHeld) + beside +
           ": cells seem to have been inserted there with Insert Cells and \"shift cells down\", which moves every "
           "value below them a team down; remove the inserted cells (Delete Cells, \"shift cells up\") and run "
           "again";
}
namespace {
std::string valueRange(std::size_t first, std::size_t last)
{
    // A single place is worded as one value, so (5, 5) gives "value 5" and (5, 47) gives "values 5
    // to 47".
    return first == last ? "value " + std::to_string(first)
                         : "values " + std::to_string(first) + " to " + std::to_string(last);
}
// The from argument is the 0-based index of the first shifted value, so 1-based positions from+1
// to valuesPerLine-1 hold what TEAMS.DB keeps at from+2 to 48. With from 9 this reads "values 10
// to 47 hold the values 11 to 48". Value 48 has no value to take from the right, so its content is
// told on its own.
std::string shiftedLeftShown(const TeamLine& line, std::size_t from)
{
    const std::string value48 =
        isBlank(line.values.back().text) ? "value 48 is empty" : "value 48 holds " + shown(line.values.back().text);
    return valueRange(from + 1, valuesPerLine - 1) + " hold the values " + std::to_string(from + 2) +
           " to 48 that TEAMS.DB holds, and " + value48;
}
} // namespace
std::string cellDeleted(const TeamLine& line, const League& teams, std::size_t team, std::size_t from)
{
    return lineName(line.line) + ", team " + teamName(teams, team) + ": " + shiftedLeftShown(line, from) +
           ": a value seems to have been deleted there (in a spreadsheet, Delete Cells with \"shift cells left\"), "
           "which moves every value after it one place left; put it back and run again";
}
std::string columnDeleted(const TeamLine& line, std::size_t from, std::size_t lines)
{
    return "on " + std::to_string(lines) + " lines the values stand one place left of TEAMS.DB's (" +
           lineName(line.line) + ": " + shiftedLeftShown(line, from) +
           "): a column seems to have been deleted; undo that and run again";
}
// Needs at least 25 team lines, since at(24) reads the 25th and throws otherwise. The grid's last
// line is the one called totals.
std::string totalsInTheLastPlace(const Grid& grid)
{
    return "the file ends after the lines of 25 of the 26 teams (" + lineName(grid.teams.at(24).line) +
           " is the last); " + lineName(grid.teams.back().line) +
           " holds the totals of the lines above it, no team's line";
}
std::string extraLine(const TeamLine& row)
{
    return lineName(row.line) +
           " holds a number in each of the 48 value columns but no team's abbreviation, and they are no totals of "
           "the lines above it: a line seems to have been added or pasted among the teams' lines, which moves every "
           "line below it a team down; remove the line that is no team's and run again";
}
std::string anotherLeague(const TeamLine& first, const TeamLine& second)
{
    // The two lines are quoted as examples of marks that differ; this message and renamedLines
    // both take them in the order given.
    return "the lines are marked with other abbreviations than this league's (" + shown(first.mark) + " on " +
           lineName(first.line) + ", " + shown(second.mark) + " on " + lineName(second.line) +
           ") and hold other values than this league's: the file seems to hold another league's lines; export this "
           "league's lines with lineexport and edit those";
}
std::string renamedLines(const TeamLine& first, const TeamLine& second)
{
    return "the lines are marked with other names than this league's abbreviations (" + shown(first.mark) + " on " +
           lineName(first.line) + ", " + shown(second.mark) + " on " + lineName(second.line) +
           ") but hold this league's lines: each line is read for the team of its place";
}
// A dialect as the operator would name the save: its separator, and a CR
// alone ending lines where it does.
std::string dialectName(const Dialect& dialect)
{
    // The CR wording is added only for a dialect where a lone CR ends lines, so the two dialects
    // can be told apart when only that differs.
    return "values separated by " + separatorName(dialect.separator) +
           (dialect.crAloneEndsLines ? ", lines ended by CR" : std::string());
}

std::string readsTwoWays(const Dialect& first, const Dialect& second)
{
    return "the file reads as the teams' lines in two ways that give different values (" + dialectName(first) +
           ", or " + dialectName(second) + "); save the sheet again as text with one separator";
}

std::string endsTooSoon(const Grid& grid)
{
    // The parenthesis is left out for an empty grid, because back() would have no line to give.
    return "the file ends after the lines of " + std::to_string(grid.teams.size()) + " of the " +
           std::to_string(teamLineCount) + " teams" +
           (grid.teams.empty() ? std::string() : " (" + lineName(grid.teams.back().line) + " is the last)");
}

std::string movedLine(const Move& move, const League& teams)
{
    const TeamLine& line = *move.line;
    // A mark that names some team of the league is shown bare; any other text is quoted so that it
    // reads as the literal content of the cell.
    const auto markShown = [&teams](const std::string& mark) {
        return teamsMarkedBy(mark, teams).empty() ? "\"" + mark + "\"" : mark;
    };
    // Both move.team and move.index are 0-based and printed +1. move.team is the team whose
    // abbreviation the line carries, and move.index is the place the line is read for.
    std::string fault = lineName(line.line) + " carries " + line.mark + ", team " + std::to_string(move.team + 1) +
                        "'s abbreviation, while ";
    // With no own line, the message says the file holds no line for that team at all.
    fault += move.own ? lineName(move.own->line) + " carries " + markShown(move.own->mark)
                      : "the file holds no line for team " + std::to_string(move.team + 1);
    fault += ": ";
    switch (move.cause) {
    // The swapped case needs move.own to be set, as pastedTwice and addedAbove do; pastedTwice
    // also needs move.before. The smaller line number is printed first, so the wording does not
    // depend on which of the two lines is the moved one.
    case MoveCause::swapped:
        fault += "lines " + std::to_string(std::min(line.line, move.own->line)) + " and " +
                 std::to_string(std::max(line.line, move.own->line)) + " seem to be swapped";
        break;
    case MoveCause::pastedTwice:
        fault += lineName(move.own->line) + " seems to repeat " + lineName(move.before->line) +
                 ", pasted twice, and the lines below it are one team down";
        break;
    case MoveCause::addedAbove:
        fault += lineName(move.own->line) +
                 " seems to be a line added above the teams' lines (a header, or a line typed in), and the lines "
                 "below it are one team down";
        break;
    case MoveCause::deletedOrMoved:
        fault += "team " + std::to_string(move.index + 1) +
                 "'s line seems to be deleted or moved, and the lines from " + lineName(line.line) +
                 " on are one team up";
        break;
    case MoveCause::movedSwappedOrSorted:
        fault += "lines seem to be moved, swapped or sorted";
        break;
    }
    // A place inside the league gets advice to re-mark the line. A place past the last team means
    // the line is dropped, so deleting it is offered instead.
    if (move.index < teams.size())
        fault += "; if these values are meant for team " + std::to_string(move.index + 1) + ", mark " +
                 lineName(line.line) + " " + teamName(teams, move.index);
    else
        fault += "; " + lineName(line.line) + " is not read: if the lines above are meant as they stand, delete it";
    return fault;
}

std::string markedAsAnother(const TeamLine& line, const League& teams, std::size_t team)
{
    return lineName(line.line) + " is marked \"" + line.mark + "\" but is read for team " + std::to_string(team + 1) +
           ", " + teamName(teams, team);
}

std::string notRead(const TeamLine& row)
{
    return lineName(row.line) + " is not read; check that no line was duplicated";
}

std::string totalsNotRead(const TeamLine& row)
{
    return lineName(row.line) + " is not read: it holds a number in each of the 48 value columns, as a row of "
                                "totals does";
}

std::string decimalCommas(const TeamLine& line, const League& teams, std::size_t team, std::size_t value,
                          std::size_t others)
{
    // The others argument counts the comma values after the one named; valueWarnings passes the
    // total less one. With 0 the sentence stays singular, and with 3 it reads "and 3 other values
    // ... each is".
    return valueName(line, teams, team, value) + ": " + shown(line.values.at(value).text) +
           (others == 0 ? " is written with a decimal comma; it is"
                        : " and " + plural(others, "other value", "other values") +
                              " are written with a decimal comma; each is") +
           " read as the whole number before the comma";
}

// The number is worked out again from the cell's text rather than passed in, and Slip::none gives
// an empty string instead of a warning.
std::string valueSlip(const TeamLine& line, const League& teams, std::size_t team, std::size_t value, Slip slip)
{
    const std::string& text = line.values.at(value).text;
    const ValueNumber number = numberOf(text);
    std::string said;
    switch (slip) {
    case Slip::none:
        return {};
    case Slip::empty:
        said = "is empty; 0 is stored";
        break;
    case Slip::noNumber:
        said = shown(text) + " holds no number; 0 is stored";
        break;
    case Slip::textAfterDigits:
        // Shows the number built from the leading digits alone, so "12abc" is reported as read as
        // 12.
        said = shown(text) + " is read as " + std::to_string(number.value) + "; what follows its digits is not read";
        break;
    case Slip::outOfRange:
        // Reports the low 8 bits of the 32-bit value: 300 & 255 gives 44, and -1 gives 255.
        said = shown(text) + " is stored as " + std::to_string(static_cast<std::uint32_t>(number.value) & 0xFFu);
        break;
    }
    return valueName(line, teams, team, value) + ": " + said;
}

} // namespace lines::importing::words
