// The lines import on arbitrary importlines.txt bytes over a fixture TEAMS.DB
// (the sample league: no abbreviation holds a separator, a quote or a NUL).
// Plain references, written the simple way, say how a text must be read:
//   - the export's format: the whole text cut at every ":", then the rule on
//     the pieces (every team starts a line or is marked as itself, no 49th
//     value, no field missing). A text it reads is read so: each value the
//     number the C library reads in its piece, or it is refused for a moved
//     line, a value in quotes or a column before the abbreviations, exactly
//     when the marks and pieces show one;
//   - otherwise a table: the text cut into records of cells by a character
//     state machine (RFC 4180). A text read as a table has 26 team records,
//     each value the number of its cell.
// Only the 26 lines blocks ever change.

#include "fuzzinput.h"
#include "leaguedb/teamdb.h"
#include "lines/linesformat.h"
#include "sampleleague/sampleleague.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using fuzzing::check;

constexpr const char* spaces = " \t\n\v\f\r";

// The number of a field as the C library reads it, taken to the 32-bit range:
// the import's conversion must agree with it.
std::int32_t referenceValue(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<std::int32_t>(value);
}

bool isLineEndByte(char c) { return c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool isBlank(const std::string& text) { return text.find_first_not_of(spaces) == std::string::npos; }

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(spaces);
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(spaces) + 1 - first);
}

std::string unquoted(std::string text)
{
    text = trimmed(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = trimmed(text.substr(1, text.size() - 2));
    return text;
}

// A text saved as UTF-16: its byte-order mark, or every other byte of its
// first line NUL.
bool referenceUtf16(const std::string& text)
{
    if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0)
        return true;
    const std::string firstLine = text.substr(0, text.find('\n'));
    for (std::size_t first : {0, 1}) {
        bool nul = firstLine.size() >= 4;
        for (std::size_t at = first; at < firstLine.size() && nul; at += 2)
            nul = firstLine[at] == '\0';
        if (nul)
            return true;
    }
    return false;
}

// ---- The export's format ----

struct ReferenceCut {
    std::vector<std::string> pieces;
    std::string rest; // after the 1,274th ":"
    bool endedByInput = false;
    bool readable = true;
};

ReferenceCut referenceCut(const std::string& text, const lines::TeamAbbreviations& teams)
{
    ReferenceCut cut;
    std::size_t start = 0;
    while (cut.pieces.size() < lines::linesFieldCount) {
        const std::size_t colon = text.find(':', start);
        cut.endedByInput = colon == std::string::npos;
        cut.pieces.push_back(text.substr(start, cut.endedByInput ? std::string::npos : colon - start));
        if (cut.endedByInput)
            break;
        start = colon + 1;
    }
    if (cut.endedByInput && isBlank(cut.pieces.back()))
        cut.pieces.pop_back(); // white space at the end of the input is no field
    for (std::size_t team = 1; team * lines::fieldsPerLine < cut.pieces.size(); ++team) {
        const std::string& first = cut.pieces[team * lines::fieldsPerLine];
        const bool startsALine = std::any_of(first.begin(), first.end(), isLineEndByte);
        cut.readable = cut.readable && (startsALine || trimmed(first) == trimmed(teams.at(team)));
    }
    cut.readable = cut.readable && cut.pieces.size() == lines::linesFieldCount;
    if (!cut.endedByInput && cut.pieces.size() == lines::linesFieldCount) {
        cut.rest = text.substr(start);
        const auto lineEnd = std::find_if(cut.rest.begin(), cut.rest.end(), isLineEndByte);
        cut.readable = cut.readable && std::find(cut.rest.begin(), lineEnd, ':') == lineEnd;
    }
    return cut;
}

// Whether a text the export's format reads must still be refused: a moved
// line (a mark that is another team's abbreviation while that team's line
// is not marked as itself; lines after the 26th that hold a ":" count too),
// a value in quotes, or a value 1 that is the team's own abbreviation on a
// line not marked as itself.
bool referenceRefusal(const ReferenceCut& cut, const lines::TeamAbbreviations& teams)
{
    std::vector<std::string> marks;
    std::vector<bool> itself;
    for (std::size_t team = 0; team < teams.size(); ++team) {
        const std::string& field = cut.pieces.at(team * lines::fieldsPerLine);
        const std::size_t lastEnd = field.find_last_of("\n\r\f\v");
        const std::string tail = lastEnd == std::string::npos ? field : field.substr(lastEnd + 1);
        const std::string own = trimmed(teams.at(team));
        std::string mark = unquoted(tail).empty() ? unquoted(field) : unquoted(tail);
        marks.push_back(mark);
        itself.push_back(unquoted(field) == own || unquoted(tail) == own || trimmed(field) == own ||
                         trimmed(tail) == own);
    }
    // Lines after the 26th: those after the line the last team ends on.
    if (!cut.endedByInput) {
        std::size_t lineEnd = cut.rest.find_first_of("\n\r");
        while (lineEnd != std::string::npos) {
            std::size_t start = lineEnd + 1;
            if (cut.rest[lineEnd] == '\r' && start < cut.rest.size() && cut.rest[start] == '\n')
                ++start;
            lineEnd = cut.rest.find_first_of("\n\r", start);
            const std::string line =
                cut.rest.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            if (line.find(':') != std::string::npos) {
                marks.push_back(unquoted(line.substr(0, line.find(':'))));
                itself.push_back(false);
            }
        }
    }
    for (std::size_t line = 0; line < marks.size(); ++line) {
        if (itself[line] || marks[line].empty())
            continue;
        bool anotherTeams = false;
        bool carriedByItsOwn = false;
        for (std::size_t team = 0; team < teams.size(); ++team)
            if (team != line && trimmed(teams.at(team)) == marks[line]) {
                anotherTeams = true;
                carriedByItsOwn = carriedByItsOwn || itself[team];
            }
        if (anotherTeams && !carriedByItsOwn)
            return true;
    }
    for (std::size_t team = 0; team < teams.size(); ++team) {
        const std::string own = trimmed(teams.at(team));
        if (!itself[team] && !own.empty() && unquoted(cut.pieces.at(team * lines::fieldsPerLine + 1)) == own)
            return true;
        for (std::size_t value = 1; value <= leaguedb::linesBlockSize; ++value) {
            const std::string piece = trimmed(cut.pieces.at(team * lines::fieldsPerLine + value));
            if (!piece.empty() && piece.front() == '"')
                return true;
        }
    }
    return false;
}

// ---- A table ----

// The text cut into records of cells: a cell that starts with a quote runs
// to the quote that closes it ("" inside is one quote), the separator ends a
// cell, LF or CR LF ends a record, both outside quotes.
std::vector<std::vector<std::string>> referenceRecords(const std::string& text, char separator)
{
    enum class State { cellStart, quoted, afterQuote, bare };
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string cell;
    State state = State::cellStart;
    std::string raw;
    const auto endRecord = [&] {
        record.push_back(cell);
        // A record of white space alone, with no quote, is a blank row.
        const bool blank = raw.find_first_not_of(" \t\r\f\v") == std::string::npos;
        if (!blank)
            records.push_back(record);
        record.clear();
        cell.clear();
        raw.clear();
        state = State::cellStart;
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (state == State::quoted) {
            raw += c;
            if (c == '"') {
                if (at + 1 < text.size() && text[at + 1] == '"') {
                    cell += '"';
                    raw += text[++at];
                } else {
                    state = State::afterQuote;
                }
            } else {
                cell += c;
            }
            continue;
        }
        const bool crlf = c == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
        if (c == '\n' || crlf) {
            at += crlf ? 1 : 0;
            endRecord();
            continue;
        }
        raw += c;
        if (c == separator) {
            record.push_back(cell);
            cell.clear();
            state = State::cellStart;
            continue;
        }
        if (state == State::cellStart && c == '"') {
            state = State::quoted;
            continue;
        }
        state = state == State::afterQuote ? State::afterQuote : State::bare;
        cell += c;
    }
    if (!raw.empty() || !record.empty() || state == State::afterQuote)
        endRecord();
    return records;
}

bool isHeader(const std::vector<std::string>& record)
{
    std::size_t cells = record.size();
    if (cells == lines::fieldsPerLine + 1 && isBlank(record.back()))
        --cells;
    if (cells != lines::fieldsPerLine)
        return false;
    for (std::size_t value = 1; value < lines::fieldsPerLine; ++value)
        if (trimmed(record[value]) != std::to_string(value))
            return false;
    return true;
}

bool isLinesBlockByte(std::size_t offset)
{
    if (offset >= leaguedb::teamsFileMinimumSize)
        return false;
    const std::size_t inRecord = offset % leaguedb::teamRecordSize;
    return inRecord >= leaguedb::linesBlockOffset && inRecord < leaguedb::linesBlockOffset + leaguedb::linesBlockSize;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const sampleleague::Bytes original = [] {
        sampleleague::TeamsFile teams = sampleleague::sampleLeague().teams;
        return teams.appendBytes({0x0D, 0x0A, 0x1A, 0xFF}).bytes();
    }();
    const std::string input(reinterpret_cast<const char*>(data), size);
    static const lines::TeamAbbreviations abbreviations = lines::abbreviationsOf(leaguedb::FileBuffer(original));
    const lines::FieldTable fields = lines::readLinesFields(input, abbreviations);

    if (referenceUtf16(input)) {
        check(!fields.fault.empty(), "a UTF-16 text is refused");
        return 0;
    }
    const std::string text = input.rfind("\xEF\xBB\xBF", 0) == 0 ? input.substr(3) : input;
    const ReferenceCut cut = referenceCut(text, abbreviations);
    std::vector<std::string> values; // the 26 × 48 value texts of the reading that was used
    if (cut.readable) {
        // The text reads in the export's format: read so, or refused only for what the references show.
        const bool refused = referenceRefusal(cut, abbreviations);
        check(fields.fault.empty() == !refused,
              "a readable text is refused exactly for a move, a quote or a column before the abbreviations");
        if (!fields.fault.empty())
            return 0;
        check(!fields.readAsTable, "a text that reads in the export's format is read so");
        for (std::size_t team = 0; team < abbreviations.size(); ++team)
            for (std::size_t value = 1; value < lines::fieldsPerLine; ++value)
                values.push_back(cut.pieces.at(team * lines::fieldsPerLine + value));
    } else {
        if (!fields.fault.empty())
            return 0;
        check(fields.readAsTable, "a text that does not read in the export's format is read as a table, or refused");
        // The separator is one of the four, and its records hold 26 teams of 48 values.
        bool matched = false;
        for (char separator : std::string(":,;\t")) {
            auto records = referenceRecords(text, separator);
            if (!records.empty() && isHeader(records.front()))
                records.erase(records.begin());
            if (records.size() < abbreviations.size())
                continue;
            std::vector<std::string> candidate;
            bool shaped = true;
            for (std::size_t team = 0; team < abbreviations.size() && shaped; ++team) {
                std::vector<std::string> record = records.at(team);
                if (record.size() == lines::fieldsPerLine + 1 && isBlank(record.back()))
                    record.pop_back();
                shaped = record.size() == lines::fieldsPerLine;
                for (std::size_t value = 1; shaped && value < lines::fieldsPerLine; ++value)
                    candidate.push_back(record.at(value));
            }
            if (!shaped)
                continue;
            bool same = true;
            for (std::size_t at = 0; at < candidate.size() && same; ++at) {
                const std::size_t team = at / leaguedb::linesBlockSize;
                const std::size_t field = team * lines::fieldsPerLine + 1 + at % leaguedb::linesBlockSize;
                same = fields.values.at(field) == referenceValue(candidate[at]);
            }
            if (same) {
                values = candidate;
                matched = true;
                break;
            }
        }
        check(matched, "a table's values are the numbers of its cells, 26 records of 48");
    }

    leaguedb::FileBuffer teams(original);
    lines::storeLinesFields(fields, teams);
    for (std::size_t offset = 0; offset < original.size(); ++offset) {
        const auto now = teams.reader().u8(offset);
        if (!isLinesBlockByte(offset)) {
            check(now == original.at(offset), "no byte outside the lines blocks changes");
            continue;
        }
        const std::size_t team = offset / leaguedb::teamRecordSize;
        const std::size_t index = offset % leaguedb::teamRecordSize - leaguedb::linesBlockOffset;
        const std::string& piece = values.at(team * leaguedb::linesBlockSize + index);
        check(fields.values.at(lines::fieldsPerLine * team + 1 + index) == referenceValue(piece),
              "a field's number is what the C library reads");
        check(now == static_cast<std::uint8_t>(static_cast<std::uint32_t>(referenceValue(piece)) & 0xFF),
              "a lines block byte is the low 8 bits of its field");
    }
    return 0;
}
