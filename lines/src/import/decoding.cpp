// Decoding: the bytes of importlines.txt as lines of 8-bit text. A UTF-8
// byte-order mark is passed over; a file saved as UTF-16 is refused, with its
// byte-order mark or without one, judged on every line. Bytes that look like
// a byte-order mark but are the first team's own abbreviation, as lineexport
// writes it first in the file, are that abbreviation.
#include "stages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lines::importing {

namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view utf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view utf16BigEndianMark = "\xFE\xFF";
// The shortest line judged: two characters of UTF-16.
constexpr std::size_t shortestJudgedLine = 4;

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// A NUL in `line` that is no byte of a team's abbreviation followed by a
// separator (lines joined in an editor put several on one line).
bool nulOutsideAbbreviations(std::string_view line, const League& teams)
{
    std::string rest(line);
    for (const std::string& abbreviation : teams) {
        if (abbreviation.find('\0') == std::string::npos)
            continue;
        for (std::size_t at = rest.find(abbreviation); at != std::string::npos; at = rest.find(abbreviation, at)) {
            const std::size_t end = at + abbreviation.size();
            if (end < rest.size() && separators.find(rest[end]) != std::string_view::npos)
                rest.erase(at, abbreviation.size());
            else
                ++at;
        }
    }
    return rest.find('\0') != std::string::npos;
}

// A row's cells after its first, cut at `separator` outside quotes (quotes
// dropped): the value numbers 1 to 48 in order, as a header row holds them
// (empty cells may follow).
bool holdsTheValueNumbers(std::string_view cells, char separator)
{
    std::vector<std::string> cut(1);
    bool quoted = false;
    for (char c : cells) {
        if (c == quote)
            quoted = !quoted;
        else if (c == separator && !quoted)
            cut.emplace_back();
        else
            cut.back() += c;
    }
    if (cut.size() < valuesPerLine)
        return false;
    for (std::size_t value = 1; value <= valuesPerLine; ++value) {
        const MarkForm number = markFormOf(cut[value - 1]);
        if (!number.isNumber || number.number != static_cast<double>(value))
            return false;
    }
    return true;
}

// The file starts with team 1's abbreviation followed by a separator, and
// the rest of that line holds no NUL byte (but in the teams' abbreviations
// of lines joined to it), as UTF-16 would beside every Latin
// letter, the separator's own among them: 8-bit text, as an export or a
// spreadsheet's save starts, whatever was typed into the first cells. The
// line ends at any line end, for the next team's abbreviation may hold a NUL.
// An abbreviation that is a UTF-8 byte-order mark needs a value after it.
bool startsWithFirstAbbreviation(std::string_view bytes, const League& teams)
{
    // Its bytes, or each LF in it as CR LF (lineexport on Windows writes it so).
    std::string first = teams.front();
    if (!startsWith(bytes, first)) {
        std::string textMode;
        for (char c : first)
            textMode += c == '\n' ? std::string("\r\n") : std::string(1, c);
        first = textMode;
    }
    if (first.empty() || !startsWith(bytes, first) || bytes.size() <= first.size() ||
        separators.find(bytes[first.size()]) == std::string_view::npos)
        return false;
    const std::size_t rest = first.size() + 1;
    const std::string_view line = bytes.substr(rest, bytes.find_first_of("\n\r\f\v", rest) - rest);
    if (nulOutsideAbbreviations(line, teams))
        return false;
    // The bytes of a UTF-8 byte-order mark before an empty row are the mark
    // of a spreadsheet's UTF-8 save: the abbreviation starts a row of values,
    // or its line, wrapped right after it, goes on with a value below.
    if (first == utf8ByteOrderMark) {
        if (holdsTheValueNumbers(line, bytes[first.size()]))
            return false; // a header row after the mark
        if (line.find_first_not_of(":,;\t \"") != std::string_view::npos)
            return true;
        const std::size_t below = bytes.find_first_not_of(" \t\r\n\f\v", rest);
        return isBlank(line) && below != std::string_view::npos && below > rest && bytes[below] >= '0' &&
               bytes[below] <= '9';
    }
    return true;
}

// A line of UTF-16 text in Latin letters and digits: every other byte NUL,
// and most of the others not (NUL padding is no text).
bool isUtf16Line(std::string_view line)
{
    if (line.size() < shortestJudgedLine)
        return false;
    for (std::size_t nulPlace : {0, 1}) {
        bool everyOtherNul = true;
        std::size_t others = 0;
        std::size_t othersNul = 0;
        for (std::size_t at = 0; at < line.size(); ++at) {
            if (at % 2 == nulPlace) {
                everyOtherNul = everyOtherNul && line[at] == '\0';
            } else {
                ++others;
                othersNul += line[at] == '\0';
            }
        }
        if (everyOtherNul && 2 * othersNul < others)
            return true;
    }
    return false;
}

// A line less the team's abbreviation and separator it starts with, where
// that abbreviation holds a NUL: its own NULs are no UTF-16 (a line wrapped
// right after such an abbreviation holds little else).
std::string_view pastAbbreviationWithNul(std::string_view line, const League& teams)
{
    for (const std::string& abbreviation : teams)
        if (abbreviation.find('\0') != std::string::npos && startsWith(line, abbreviation) &&
            line.size() > abbreviation.size() && separators.find(line[abbreviation.size()]) != std::string_view::npos)
            return line.substr(abbreviation.size() + 1);
    return line;
}

// Some line, blank lines and the first included, is UTF-16 text. Lines are
// cut at the byte 0x0A, which UTF-16 writes beside a NUL: the NUL then
// starts or ends the line, as in every other place.
bool holdsUtf16Line(std::string_view bytes, const League& teams)
{
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        if (isUtf16Line(pastAbbreviationWithNul(bytes.substr(start, end - start), teams)))
            return true;
        start = end + 1;
    }
    return false;
}

// The file's lines, white space at their ends aside.
std::vector<std::string_view> trimmedLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
        lines.push_back(trimmed(bytes.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

// A file that is no lines text at all, named as what it is: a spreadsheet's
// own file (a zip: .xlsx, .ods) renamed, or gamesheet's box score or event
// summary. Empty for any other.
std::string anotherKindOfFile(std::string_view bytes)
{
    if (startsWith(bytes, "PK\x03\x04"))
        return words::spreadsheetFile();
    const std::vector<std::string_view> lines = trimmedLines(bytes);
    const auto holds = [&lines](std::string_view line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    if (holds("PLAYERS") && holds("GOALIES") && holds("END"))
        return words::reportFile("the box score", "gamestats.txt");
    // The event summary: its two teams' line, then one line an event.
    const auto isEvent = [](std::string_view line) {
        return startsWith(line, "Goal") || startsWith(line, "Penalty") || startsWith(line, "Injury");
    };
    const auto firstLine =
        std::find_if(lines.begin(), lines.end(), [](std::string_view line) { return !line.empty(); });
    const auto events = firstLine == lines.end() ? lines.end() : firstLine + 1;
    if (events != lines.end() && std::any_of(events, lines.end(), isEvent) &&
        std::all_of(events, lines.end(), [&](std::string_view line) { return line.empty() || isEvent(line); }))
        return words::reportFile("the event summary", "gamesummarystats.txt");
    return {};
}

} // namespace

Decoded decodeText(std::string_view bytes, const League& teams)
{
    if (std::string fault = anotherKindOfFile(bytes); !fault.empty())
        return {{}, fault};
    if (!startsWithFirstAbbreviation(bytes, teams)) {
        if (startsWith(bytes, utf16LittleEndianMark) || startsWith(bytes, utf16BigEndianMark))
            return {{}, words::savedAsUtf16()};
        // Notepad's "UTF-8 with BOM", a spreadsheet's UTF-8 CSV: no part of the first line.
        if (startsWith(bytes, utf8ByteOrderMark))
            bytes.remove_prefix(utf8ByteOrderMark.size());
    }
    if (holdsUtf16Line(bytes, teams))
        return {{}, words::savedAsUtf16()};
    return {bytes, {}};
}

} // namespace lines::importing
