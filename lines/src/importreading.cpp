// How lineimport reads importlines.txt: the export's format, counted field by
// field across the whole file, or, where a file cannot be read so, a
// spreadsheet's table read row by row; and the checks that refuse a file
// whose values would land on another team than the operator sees them on.
#include "lines/linesformat.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace lines {

namespace {

constexpr std::size_t valuesPerLine = leaguedb::linesBlockSize;
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view utf16Refusal =
    "is saved as UTF-16 (\"Unicode\") text; save it as ANSI or UTF-8 text and run again";

bool isFieldSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Turns one field's characters into its number as they arrive, in constant
// memory whatever the field's length.
class FieldNumber {
public:
    void take(char c)
    {
        switch (state_) {
        case State::leading:
            if (isFieldSpace(c))
                return;
            if (c == '+' || c == '-') {
                negative_ = c == '-';
                state_ = State::digits;
                return;
            }
            state_ = State::digits;
            [[fallthrough]];
        case State::digits:
            if (c >= '0' && c <= '9') {
                if (magnitude_ <= limit)
                    magnitude_ = magnitude_ * 10 + (c - '0');
                hasDigits_ = true;
                return;
            }
            state_ = State::rest;
            [[fallthrough]];
        case State::rest:
            textAfterDigits_ = textAfterDigits_ || !isFieldSpace(c);
            return;
        }
    }

    // Digits stood where the number starts.
    bool hasDigits() const { return hasDigits_; }
    // Something but white space follows them (or stands where they should).
    bool textAfterDigits() const { return textAfterDigits_; }

    std::int32_t value() const
    {
        if (negative_)
            return magnitude_ >= limit ? std::numeric_limits<std::int32_t>::min()
                                       : static_cast<std::int32_t>(-magnitude_);
        return magnitude_ >= limit ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(magnitude_);
    }

private:
    enum class State { leading, digits, rest };
    // 2^31: past it the magnitude no longer grows, so it cannot overflow.
    static constexpr std::int64_t limit = std::int64_t{1} << 31;
    State state_ = State::leading;
    bool negative_ = false;
    std::int64_t magnitude_ = 0;
    bool hasDigits_ = false;
    bool textAfterDigits_ = false;
};

FieldNumber numberOf(std::string_view field)
{
    FieldNumber number;
    for (char c : field)
        number.take(c);
    return number;
}

// The bytes that end a line as the structure rule sees them.
bool isLineEndByte(char c) { return c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool isBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), isFieldSpace); }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isFieldSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isFieldSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A mark as the operator reads it: white space and one pair of enclosing quotes removed.
std::string markOf(std::string_view text)
{
    text = trimmed(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = trimmed(text.substr(1, text.size() - 2));
    return std::string(text);
}

std::string plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string shown(std::string_view piece)
{
    constexpr std::size_t longest = 32;
    const std::string_view text = trimmed(piece);
    return "\"" + std::string(text.substr(0, longest)) + (text.size() > longest ? "...\"" : "\"");
}

// What looks like a slip in one value field, or nothing.
std::string valueSlip(std::string_view piece)
{
    const FieldNumber number = numberOf(piece);
    if (!number.hasDigits())
        return isBlank(piece) ? "is empty; 0 is stored" : shown(piece) + " holds no number; 0 is stored";
    const std::int32_t value = number.value();
    if (number.textAfterDigits())
        return shown(piece) + " is read as " + std::to_string(value) + "; what follows its digits is not read";
    if (value < 0 || value > 255)
        return shown(piece) + " is stored as " + std::to_string(static_cast<std::uint32_t>(value) & 0xFFu);
    return {};
}

// The lines of the text as an editor numbers them (LF, CR LF and a lone CR
// each end one), from 1.
class EditorLines {
public:
    explicit EditorLines(std::string_view text) : text_(text)
    {
        starts_.push_back(0);
        for (std::size_t at = 0; at < text.size(); ++at) {
            const bool crlf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
            if (crlf)
                ++at;
            if (text[at] == '\n' || text[at] == '\r')
                starts_.push_back(at + 1);
        }
    }

    std::size_t lineOf(std::size_t offset) const
    {
        return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
    }
    std::size_t count() const { return starts_.size(); }

    // Line `line` less its line end.
    std::string_view text(std::size_t line) const
    {
        const std::size_t start = starts_.at(line - 1);
        std::size_t end = line < starts_.size() ? starts_.at(line) : text_.size();
        while (end > start && (text_[end - 1] == '\n' || text_[end - 1] == '\r'))
            --end;
        return text_.substr(start, end - start);
    }

    // What is wrong with a line that should hold one team's abbreviation and
    // 48 values, each followed by ":"; empty when it does, or is blank.
    std::string fault(std::size_t line) const
    {
        const std::string_view content = text(line);
        if (isBlank(content))
            return {};
        const auto colons = static_cast<std::size_t>(std::count(content.begin(), content.end(), ':'));
        const bool textAfterLastColon = !isBlank(content.substr(content.rfind(':') + 1));
        const std::size_t values = (colons > 0 ? colons - 1 : 0) + (textAfterLastColon ? 1 : 0);
        if (values == valuesPerLine && textAfterLastColon)
            return "line " + std::to_string(line) + " has no \":\" after its last value";
        if (values != valuesPerLine)
            return "line " + std::to_string(line) + " holds " + plural(values, "value", "values") + ", not " +
                   std::to_string(valuesPerLine);
        return {};
    }

    // Some line ends with ":" after its last value, as the export's lines do.
    bool anyEndsWithColon() const
    {
        for (std::size_t line = 1; line <= count(); ++line) {
            const std::string_view content = trimmed(text(line));
            if (!content.empty() && content.back() == ':')
                return true;
        }
        return false;
    }

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
};

// A text cell as a spreadsheet writes it (RFC 4180): in quotes, a quote doubled.
std::string quotedCell(std::string_view text)
{
    std::string cell = "\"";
    for (char c : text)
        cell += c == '"' ? std::string("\"\"") : std::string(1, c);
    return cell + "\"";
}

// Where the pieces of an abbreviation, from `piece` on, end when they stand
// at `at`, each bare or in quotes, one separator between them and one after
// the last; nothing when they do not stand there.
std::optional<std::size_t> piecesEnd(std::string_view text, std::size_t at, const std::vector<std::string>& pieces,
                                     std::size_t piece, char separator)
{
    for (const std::string& form : {pieces.at(piece), quotedCell(pieces.at(piece))}) {
        if (text.substr(at, form.size()) != form)
            continue;
        const std::size_t end = at + form.size();
        if (end >= text.size() || text[end] != separator)
            continue;
        if (piece + 1 == pieces.size())
            return end;
        if (const auto rest = piecesEnd(text, end + 1, pieces, piece + 1, separator))
            return rest;
    }
    return std::nullopt;
}

// Where a team's own abbreviation, standing at `at` and followed by the
// separator, ends: its bytes as TEAMS.DB holds them, bare or in quotes, or
// its ":"-pieces split into cells, the way a spreadsheet that reads ":" as a
// separator writes them back. A line end, a quote or a separator among its
// bytes is part of it.
std::optional<std::size_t> abbreviationEnd(std::string_view text, std::size_t at, const std::string& abbreviation,
                                           char separator)
{
    if (const auto end = piecesEnd(text, at, {abbreviation}, 0, separator))
        return end;
    if (abbreviation.find(':') == std::string::npos)
        return std::nullopt;
    std::vector<std::string> pieces{""};
    for (char c : abbreviation) {
        if (c == ':')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return piecesEnd(text, at, pieces, 0, separator);
}

// A team's abbreviation as a mark is compared with it: white space aside, and
// also without its NUL bytes, which a spreadsheet drops.
bool isMarkOf(std::string_view mark, const std::string& abbreviation)
{
    const std::string_view own = trimmed(abbreviation);
    if (mark == own)
        return true;
    std::string withoutNul(own);
    withoutNul.erase(std::remove(withoutNul.begin(), withoutNul.end(), '\0'), withoutNul.end());
    return withoutNul.size() != own.size() && mark == withoutNul;
}

// One team's line as read (or a line after the 26th, which is read for no
// team): where its mark stands, the mark, and its value texts.
struct ReadLine {
    std::size_t line = 0;
    std::string mark;
    bool markedAsItself = false;
    std::vector<std::string> values;
    std::vector<std::size_t> valueLines;
};

struct Reading {
    std::vector<ReadLine> teams;
    std::vector<ReadLine> after; // lines after the 26th that look like a team's
    bool table = false;
    std::string fault;
};

// ---- The export's format, field by field across the whole file ----

struct FieldPlace {
    std::size_t start = 0;
    std::size_t end = 0;
};

std::string_view pieceOf(std::string_view text, const FieldPlace& field)
{
    return text.substr(field.start, field.end - field.start);
}

// The text cut into fields at every ":", up to the 1,274th. A last field
// that the end of the text ends counts only when it holds more than white
// space. Line ends are ordinary characters here, with one exception: a line
// that begins with its own team's abbreviation holding a ":" (as its bytes,
// or as its pieces, each bare or quoted) has that abbreviation as its first
// field, so that the export of such a league reads back as it was written.
struct FieldCut {
    std::vector<FieldPlace> fields;
    bool lastEndsTheText = false;
    std::size_t afterLastColon = std::string::npos; // where the text after the 1,274th ":" starts
    std::array<bool, leaguedb::teamCount> abbreviationWithColon{};
};

std::optional<std::size_t> abbreviationFieldEnd(std::string_view text, std::size_t start,
                                                const std::string& abbreviation)
{
    if (abbreviation.find(':') == std::string::npos)
        return std::nullopt;
    const std::size_t colon = std::min(text.find(':', start), text.size());
    for (std::size_t lineStart = start; lineStart <= colon; ++lineStart) {
        const bool startsALine = lineStart == 0 || text[lineStart - 1] == '\n' || text[lineStart - 1] == '\r';
        if (startsALine)
            if (const auto end = abbreviationEnd(text, lineStart, abbreviation, ':'))
                return end;
    }
    return std::nullopt;
}

FieldCut cutFields(std::string_view text, const TeamAbbreviations& teams)
{
    FieldCut cut;
    std::size_t start = 0;
    while (cut.fields.size() < linesFieldCount) {
        if (cut.fields.size() % fieldsPerLine == 0) {
            const std::size_t team = cut.fields.size() / fieldsPerLine;
            if (const auto end = abbreviationFieldEnd(text, start, teams.at(team))) {
                cut.fields.push_back({start, *end});
                cut.abbreviationWithColon.at(team) = true;
                start = *end + 1;
                continue;
            }
        }
        const std::size_t colon = text.find(':', start);
        if (colon == std::string_view::npos) {
            if (!isBlank(text.substr(start))) {
                cut.fields.push_back({start, text.size()});
                cut.lastEndsTheText = true;
            }
            return cut;
        }
        cut.fields.push_back({start, colon});
        start = colon + 1;
    }
    cut.afterLastColon = start;
    return cut;
}

// Why team `team`'s first field, which does not start a line, is wrong: the
// first line from the previous team's on whose shape is wrong, or where two
// teams joined on one line are marked with another team's abbreviation.
std::string misplacedTeamFault(std::string_view text, const EditorLines& lines, const FieldCut& cut,
                               const TeamAbbreviations& teams, std::size_t team)
{
    const FieldPlace& first = cut.fields.at(fieldsPerLine * team);
    const std::size_t line = lines.lineOf(first.end);
    const std::size_t previousLine = lines.lineOf(cut.fields.at(fieldsPerLine * (team - 1)).end);
    const std::string marked(trimmed(pieceOf(text, first)));
    for (std::size_t candidate = previousLine; candidate <= line; ++candidate) {
        const std::string_view content = lines.text(candidate);
        const auto colons = static_cast<std::size_t>(std::count(content.begin(), content.end(), ':'));
        if (candidate == line && colons == 2 * fieldsPerLine)
            return "line " + std::to_string(line) + " holds the lines of two teams, and the second is marked \"" +
                   marked + "\", not " + std::string(trimmed(teams.at(team)));
        if (std::string fault = lines.fault(candidate); !fault.empty())
            return fault;
    }
    return "line " + std::to_string(line) + ": \"" + marked + "\" stands where team " + std::to_string(team + 1) +
           "'s lines (" + std::string(trimmed(teams.at(team))) + ") should start";
}

// Whether the fields stand where the operator sees them: from the second
// team on, a team's first field that holds no line end must be, white space
// aside, that team's abbreviation (two teams joined on one line, the second
// marked as itself, are read as they stand); after the 1,274th ":" the rest
// of the last team's line holds no ":" (a 49th value); and no field is
// missing. Empty when they do.
std::string structureFault(std::string_view text, const EditorLines& lines, const FieldCut& cut,
                           const TeamAbbreviations& teams)
{
    for (std::size_t team = 1; team * fieldsPerLine < cut.fields.size(); ++team) {
        const std::string_view first = pieceOf(text, cut.fields.at(team * fieldsPerLine));
        if (std::none_of(first.begin(), first.end(), isLineEndByte) && trimmed(first) != trimmed(teams.at(team)))
            return misplacedTeamFault(text, lines, cut, teams, team);
    }
    if (cut.fields.size() < linesFieldCount)
        return "the file ends after " + std::to_string(cut.fields.size()) + " of its " +
               std::to_string(linesFieldCount) + " fields";
    if (cut.lastEndsTheText)
        return {};
    const std::string_view rest = text.substr(cut.afterLastColon);
    const std::string_view restOfLine =
        rest.substr(0, static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), isLineEndByte) - rest.begin()));
    if (restOfLine.find(':') != std::string_view::npos) {
        const std::size_t line = lines.lineOf(cut.afterLastColon);
        const std::string fault = lines.fault(line);
        return !fault.empty() ? fault
                              : "line " + std::to_string(line) + " holds a value after team " +
                                    std::to_string(leaguedb::teamCount) + "'s last";
    }
    return {};
}

Reading wholeFileReading(std::string_view text, const EditorLines& lines, const FieldCut& cut,
                         const TeamAbbreviations& teams)
{
    Reading reading;
    for (std::size_t team = 0; team < static_cast<std::size_t>(leaguedb::teamCount); ++team) {
        const std::size_t first = team * fieldsPerLine;
        ReadLine line;
        line.line = lines.lineOf(cut.fields.at(first).end);
        // What the line starts with: a note typed after the line before falls into this field too.
        const std::string_view field = pieceOf(text, cut.fields.at(first));
        const auto lastLineEnd = std::find_if(field.rbegin(), field.rend(), isLineEndByte);
        const std::string marked = markOf(field);
        const std::string startOfLine = markOf(field.substr(static_cast<std::size_t>(field.rend() - lastLineEnd)));
        line.mark = startOfLine.empty() ? marked : startOfLine;
        const std::string_view rawStart = trimmed(field.substr(static_cast<std::size_t>(field.rend() - lastLineEnd)));
        line.markedAsItself = cut.abbreviationWithColon.at(team) || isMarkOf(marked, teams.at(team)) ||
                              isMarkOf(startOfLine, teams.at(team)) || isMarkOf(trimmed(field), teams.at(team)) ||
                              isMarkOf(rawStart, teams.at(team));
        if (cut.abbreviationWithColon.at(team))
            line.mark = std::string(trimmed(teams.at(team)));
        for (std::size_t value = 1; value <= valuesPerLine; ++value) {
            const FieldPlace& place = cut.fields.at(first + value);
            line.values.emplace_back(pieceOf(text, place));
            line.valueLines.push_back(lines.lineOf(place.end));
        }
        reading.teams.push_back(std::move(line));
    }
    // Lines after the last team's that hold a ":" look like lines of teams; none is read.
    if (cut.afterLastColon != std::string::npos) {
        for (std::size_t line = lines.lineOf(cut.afterLastColon) + 1; line <= lines.count(); ++line) {
            const std::string_view content = lines.text(line);
            if (content.find(':') != std::string_view::npos)
                reading.after.push_back({line, markOf(content.substr(0, content.find(':'))), false, {}, {}});
        }
    }
    return reading;
}

// ---- A spreadsheet's table, row by row ----

constexpr std::string_view tableSeparators = ":,;\t";

struct TableRow {
    std::size_t start = 0;
    std::vector<std::string> cells;
    bool abbreviationMatched = false;
    bool blank = false;
};

bool isRowSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// One row from `at`: its cells, split at the separator outside quotes, up to
// a line end (LF or CR LF) outside quotes or the end of the text. A cell in
// quotes loses them, and a doubled quote in it reads as one. With a team's
// abbreviation, the row's first cell is that abbreviation where it stands
// there in any of its forms.
TableRow readRow(std::string_view text, std::size_t& at, char separator, const std::string* abbreviation)
{
    TableRow row;
    row.start = at;
    const std::size_t lineEnd = std::min(text.find('\n', at), text.size());
    if (std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.begin() + static_cast<std::ptrdiff_t>(lineEnd),
                    isRowSpace)) {
        row.blank = true;
        at = std::min(lineEnd + 1, text.size());
        return row;
    }
    if (abbreviation) {
        if (const auto end = abbreviationEnd(text, at, *abbreviation, separator)) {
            row.cells.push_back(*abbreviation);
            row.abbreviationMatched = true;
            at = *end + 1;
        }
    }
    for (;;) {
        std::string cell;
        if (at < text.size() && text[at] == '"') {
            for (++at; at < text.size(); ++at) {
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        cell += '"';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                cell += text[at];
            }
        }
        const auto endsTheRow = [&](std::size_t place) {
            return text[place] == '\n' || (text[place] == '\r' && place + 1 < text.size() && text[place + 1] == '\n');
        };
        while (at < text.size() && text[at] != separator && !endsTheRow(at))
            cell += text[at++];
        row.cells.push_back(std::move(cell));
        if (at >= text.size())
            return row;
        if (text[at] == separator) {
            ++at;
            continue;
        }
        at += text[at] == '\r' ? 2 : 1;
        return row;
    }
}

// A header row: any first cell, then the value numbers 1 to 48 (and at most
// one empty cell).
bool isHeaderRow(const TableRow& row)
{
    std::size_t cells = row.cells.size();
    if (cells == fieldsPerLine + 1 && isBlank(row.cells.back()))
        --cells;
    if (row.blank || cells != fieldsPerLine)
        return false;
    for (std::size_t value = 1; value <= valuesPerLine; ++value)
        if (trimmed(row.cells.at(value)) != std::to_string(value))
            return false;
    return true;
}

// The first row of the table that is not blank, from `at` on.
TableRow firstRow(std::string_view text, std::size_t& at, char separator, const std::string* abbreviation)
{
    TableRow row;
    do
        row = readRow(text, at, separator, abbreviation);
    while (row.blank && at < text.size());
    return row;
}

// Where the table's first team row starts, past blank rows and a header.
std::size_t firstTeamRowAt(std::string_view text, char separator)
{
    std::size_t at = 0;
    std::size_t rowStart = 0;
    TableRow row;
    do {
        rowStart = at;
        row = readRow(text, at, separator, nullptr);
    } while (row.blank && at < text.size());
    return isHeaderRow(row) ? at : rowStart;
}

// The separator of a table: the one of ":", ",", ";" and TAB that splits the
// first team's row, after its abbreviation, into 48 or 49 cells.
std::optional<char> tableSeparator(std::string_view text, const TeamAbbreviations& teams)
{
    for (char separator : tableSeparators) {
        std::size_t at = firstTeamRowAt(text, separator);
        const TableRow row = firstRow(text, at, separator, &teams.at(0));
        const std::size_t cells = row.cells.size() - (row.blank ? row.cells.size() : 0);
        if (cells == fieldsPerLine || cells == fieldsPerLine + 1)
            return separator;
    }
    return std::nullopt;
}

ReadLine lineOfRow(const TableRow& row, const EditorLines& lines, const std::string* abbreviation)
{
    ReadLine line;
    line.line = lines.lineOf(row.start);
    line.mark = row.abbreviationMatched ? std::string(trimmed(*abbreviation)) : markOf(row.cells.front());
    line.markedAsItself =
        row.abbreviationMatched ||
        (abbreviation && (isMarkOf(line.mark, *abbreviation) || isMarkOf(trimmed(row.cells.front()), *abbreviation)));
    line.values.assign(row.cells.begin() + 1, row.cells.end());
    line.valueLines.assign(line.values.size(), line.line);
    return line;
}

// The table's 26 team rows in team order, blank rows among them passed over,
// and the rows after the 26th that are not blank.
Reading tableReading(std::string_view text, char separator, const EditorLines& lines, const TeamAbbreviations& teams)
{
    Reading reading;
    reading.table = true;
    std::size_t at = firstTeamRowAt(text, separator);
    while (at < text.size()) {
        const std::size_t team = reading.teams.size();
        const std::string* abbreviation = team < teams.size() ? &teams.at(team) : nullptr;
        const TableRow row = readRow(text, at, separator, abbreviation);
        if (row.blank)
            continue;
        (abbreviation ? reading.teams : reading.after).push_back(lineOfRow(row, lines, abbreviation));
    }
    return reading;
}

// ---- The checks of a reading ----

std::string markShown(std::string_view mark, const TeamAbbreviations& teams)
{
    const bool isAbbreviation = !mark.empty() && std::any_of(teams.begin(), teams.end(), [&](const std::string& team) {
        return isMarkOf(mark, team);
    });
    return isAbbreviation ? std::string(mark) : "\"" + std::string(mark) + "\"";
}

// The teams whose abbreviation a mark is.
std::vector<std::size_t> teamsMarkedBy(std::string_view mark, const TeamAbbreviations& teams)
{
    std::vector<std::size_t> marked;
    if (mark.empty())
        return marked;
    for (std::size_t team = 0; team < teams.size(); ++team)
        if (isMarkOf(mark, teams.at(team)))
            marked.push_back(team);
    return marked;
}

// A moved line: it carries the abbreviation of another team, and that team's
// own line does not carry it (a line copied to another team's place keeps
// its original, so it is no move). Line `index` is team `index`'s, or, from
// 26 on, a line after the 26th. Names the line, the likely cause and how to
// keep the file as written; empty when the line is no move.
std::string movedLineFault(const Reading& reading, std::size_t index, const TeamAbbreviations& teams)
{
    const auto lineAt = [&](std::size_t at) -> const ReadLine* {
        if (at < reading.teams.size())
            return &reading.teams.at(at);
        return at >= teams.size() && at - teams.size() < reading.after.size() ? &reading.after.at(at - teams.size())
                                                                              : nullptr;
    };
    const ReadLine& line = *lineAt(index);
    if (line.markedAsItself)
        return {};
    const std::vector<std::size_t> marked = teamsMarkedBy(line.mark, teams);
    if (marked.empty())
        return {};
    for (std::size_t team : marked)
        if (const ReadLine* own = lineAt(team); own && own->markedAsItself)
            return {};
    const std::size_t team = marked.front();
    const ReadLine* own = lineAt(team);
    std::string fault = "line " + std::to_string(line.line) + " carries " + line.mark + ", team " +
                        std::to_string(team + 1) + "'s abbreviation, while ";
    fault += own ? "line " + std::to_string(own->line) + " carries " + markShown(own->mark, teams)
                 : "the file holds no line for team " + std::to_string(team + 1);
    fault += ": ";
    const ReadLine* before = team > 0 ? lineAt(team - 1) : nullptr;
    if (own && index < teams.size() && isMarkOf(own->mark, teams.at(index)))
        fault += "lines " + std::to_string(std::min(line.line, own->line)) + " and " +
                 std::to_string(std::max(line.line, own->line)) + " seem to be swapped";
    else if (team + 1 == index && own && before && own->mark == before->mark)
        fault += "line " + std::to_string(own->line) + " seems to repeat line " + std::to_string(before->line) +
                 ", pasted twice, and the lines below it are one team down";
    else if (team + 1 == index && own && teamsMarkedBy(own->mark, teams).empty())
        fault += "line " + std::to_string(own->line) +
                 " seems to be a line added above the teams' lines (a header, or a line typed in), and the lines "
                 "below it are one team down";
    else if (team == index + 1)
        fault += "team " + std::to_string(index + 1) +
                 "'s line seems to be deleted or moved, and the lines from line " + std::to_string(line.line) +
                 " on are one team up";
    else
        fault += "lines seem to be moved, swapped or sorted";
    if (index < teams.size())
        fault += "; if these values are meant for team " + std::to_string(index + 1) + ", mark line " +
                 std::to_string(line.line) + " " + std::string(trimmed(teams.at(index)));
    else
        fault += "; line " + std::to_string(line.line) +
                 " is not read: if the lines above are meant as they stand, "
                 "delete it";
    return fault;
}

// What is wrong with the shape of one team's line, or nothing: its value 1
// holding its own abbreviation while the line is not marked as itself (a
// column stands before the abbreviations),
// a table row of another number of values than 48 (one empty cell after the
// 48th is the export's last ":"), or a value in quotes, which would be
// stored as 0 (a spreadsheet's text cell).
std::string lineShapeFault(ReadLine& line, std::size_t team, bool table, const TeamAbbreviations& teams)
{
    const std::string lineName = "line " + std::to_string(line.line);
    const std::string name(trimmed(teams.at(team)));
    if (!line.markedAsItself && !line.values.empty() && isMarkOf(markOf(line.values.front()), teams.at(team)) &&
        !name.empty())
        return lineName + " holds its team's abbreviation, " + name +
               ", as its value 1: a column seems to stand before the abbreviations; remove it and run again";
    if (table) {
        // An empty last cell is the export's last ":" after a 48th value, or,
        // after a 47th, all that is left of a lost one.
        std::size_t values = line.values.size();
        if (values >= valuesPerLine && isBlank(line.values.back()))
            --values;
        if (values == 2 * valuesPerLine + 1)
            return lineName + " holds the lines of two teams, and the second is marked " +
                   shown(line.values.at(valuesPerLine)) + ", not " +
                   (team + 1 < teams.size() ? std::string(trimmed(teams.at(team + 1))) : std::string("a team's"));
        if (values != valuesPerLine)
            return lineName + " holds " + plural(values, "value", "values") + ", not " + std::to_string(valuesPerLine);
        line.values.resize(valuesPerLine);
    }
    for (std::size_t value = 0; value < valuesPerLine; ++value) {
        const std::string_view text = trimmed(line.values.at(value));
        if (!text.empty() && text.front() == '"')
            return lineName + ", team " + name + ", value " + std::to_string(value + 1) + ": " +
                   std::string(text.substr(0, 32)) +
                   " is in quotes, as a spreadsheet saves a text cell, and would be stored as 0; remove the "
                   "quotes, or save the values as numbers";
    }
    return {};
}

// The first line, in the order of the file, that is moved or of a wrong
// shape; then a table that ends before its 26th team.
std::string readingFault(Reading& reading, const TeamAbbreviations& teams)
{
    for (std::size_t index = 0; index < teams.size() + reading.after.size(); ++index) {
        if (index >= reading.teams.size() && index < teams.size())
            continue;
        if (index < reading.teams.size())
            if (std::string fault = lineShapeFault(reading.teams.at(index), index, reading.table, teams);
                !fault.empty())
                return fault;
        if (std::string fault = movedLineFault(reading, index, teams); !fault.empty())
            return fault;
    }
    if (reading.teams.size() < teams.size())
        return "the file ends after the lines of " + std::to_string(reading.teams.size()) + " of the " +
               std::to_string(teams.size()) + " teams" +
               (reading.teams.empty() ? std::string()
                                      : " (line " + std::to_string(reading.teams.back().line) + " is the last)");
    return {};
}

// What looks like a slip, lines first (marks, lines after the 26th), then
// values, so that the first warnings shown name a cause.
std::vector<std::string> readingWarnings(const Reading& reading, const TeamAbbreviations& teams)
{
    std::vector<std::string> warnings;
    for (std::size_t team = 0; team < reading.teams.size(); ++team) {
        const ReadLine& line = reading.teams.at(team);
        if (!line.mark.empty() && !line.markedAsItself)
            warnings.push_back("line " + std::to_string(line.line) + " is marked \"" + line.mark +
                               "\" but is read for team " + std::to_string(team + 1) + ", " +
                               std::string(trimmed(teams.at(team))));
    }
    for (const ReadLine& line : reading.after)
        warnings.push_back("line " + std::to_string(line.line) + " is not read; check that no line was duplicated");
    for (std::size_t team = 0; team < reading.teams.size(); ++team) {
        const ReadLine& line = reading.teams.at(team);
        for (std::size_t value = 0; value < valuesPerLine; ++value)
            if (std::string slip = valueSlip(line.values.at(value)); !slip.empty())
                warnings.push_back("line " + std::to_string(line.valueLines.at(value)) + ", team " +
                                   std::string(trimmed(teams.at(team))) + ", value " + std::to_string(value + 1) +
                                   ": " + slip);
    }
    return warnings;
}

// A text saved as UTF-16: with its byte-order mark, or every other byte of
// its first line NUL.
bool isUtf16(std::string_view text)
{
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF")
        return true;
    const std::string_view firstLine = text.substr(0, text.find('\n'));
    if (firstLine.size() < 4)
        return false;
    for (std::size_t nul : {0, 1}) {
        bool everyOther = true;
        for (std::size_t at = nul; at < firstLine.size() && everyOther; at += 2)
            everyOther = firstLine[at] == '\0';
        if (everyOther)
            return true;
    }
    return false;
}

// Why a file that is neither the export's format nor a table is refused: what
// is wrong with its first line (the separator it seems to use, where it is
// not ":"), and that no line ends as an exported line does, where none does.
std::string notATableFault(std::string_view text, const EditorLines& lines)
{
    std::size_t first = 1;
    while (first < lines.count() && isBlank(lines.text(first)))
        ++first;
    const std::string_view content = lines.text(first);
    std::string fault;
    if (content.find(':') == std::string_view::npos) {
        char found = 0;
        std::size_t most = 0;
        for (char candidate : std::string_view(",;\t| /\\")) {
            const auto count = static_cast<std::size_t>(std::count(content.begin(), content.end(), candidate));
            if (count > most) {
                most = count;
                found = candidate;
            }
        }
        const std::string name = found == '\t'  ? std::string("a tab")
                                 : found == ' ' ? std::string("spaces")
                                                : "\"" + std::string(1, found) + "\"";
        fault = "line " + std::to_string(first) + " holds no \":\" between its values" +
                (found ? ", which seem separated by " + name : std::string()) +
                "; lineimport reads values separated by \":\", \",\", \";\" or a tab, 48 to a team's line";
    } else {
        fault = lines.fault(first);
        if (fault.empty())
            fault = "line " + std::to_string(first) + " is not a team's line of 48 values";
    }
    if (!lines.anyEndsWithColon() && !isBlank(text))
        fault = "no line ends with \":\" after its 48th value, as lineexport writes them, and the file is no table "
                "of 26 rows either: " +
                fault;
    return fault;
}

// The reading that puts every value where the operator sees it, or why there
// is none: the export's format where the whole file reads as it; otherwise a
// table, where the file is one.
Reading readText(std::string_view text, const TeamAbbreviations& teams)
{
    const EditorLines lines(text);
    const FieldCut cut = cutFields(text, teams);
    const std::string wholeFileFault = structureFault(text, lines, cut, teams);
    if (wholeFileFault.empty()) {
        Reading reading = wholeFileReading(text, lines, cut, teams);
        reading.fault = readingFault(reading, teams);
        return reading;
    }
    Reading reading;
    if (const auto separator = tableSeparator(text, teams)) {
        reading = tableReading(text, *separator, lines, teams);
        reading.fault = readingFault(reading, teams);
        return reading;
    }
    if (isBlank(text))
        reading.fault = "the file is empty";
    else
        reading.fault = cut.fields.size() == linesFieldCount ? wholeFileFault : notATableFault(text, lines);
    return reading;
}

} // namespace

std::int32_t fieldValue(std::string_view field) { return numberOf(field).value(); }

FieldTable readLinesFields(std::string_view text, const TeamAbbreviations& teams)
{
    FieldTable table;
    if (isUtf16(text)) {
        table.fault = std::string(utf16Refusal);
        return table;
    }
    // A byte-order mark (Notepad's "UTF-8 with BOM", a spreadsheet's UTF-8 CSV) is no part of the first line.
    if (text.substr(0, utf8ByteOrderMark.size()) == utf8ByteOrderMark)
        text.remove_prefix(utf8ByteOrderMark.size());
    const Reading reading = readText(text, teams);
    if (!reading.fault.empty()) {
        table.fault = reading.fault;
        return table;
    }
    for (std::size_t team = 0; team < reading.teams.size(); ++team)
        for (std::size_t value = 0; value < valuesPerLine; ++value)
            table.values.at(team * fieldsPerLine + abbreviationFieldsPerLine + value) =
                fieldValue(reading.teams.at(team).values.at(value));
    table.count = linesFieldCount;
    table.readAsTable = reading.table;
    table.warnings = readingWarnings(reading, teams);
    return table;
}

} // namespace lines
