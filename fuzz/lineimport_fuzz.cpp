// The lines import on arbitrary importlines.txt bytes over a fixture TEAMS.DB:
// a text is refused exactly when its fields do not fall one team a line, and
// otherwise only the 26 lines blocks ever change, each byte from the field at
// its place.

#include "fuzzinput.h"
#include "leaguedb/teamdb.h"
#include "lines/linesformat.h"
#include "sampleleague/sampleleague.h"

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fuzzing::check;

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

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}

// The fields as plain text, and whether they fall one team a line, found the
// simple way: the whole text cut at every ":" first, then each piece looked at.
struct ReferenceCut {
    std::vector<std::string> pieces;
    bool oneTeamALine = true;
};

ReferenceCut referenceCut(const std::string& text)
{
    ReferenceCut cut;
    std::size_t start = 0;
    bool endedByInput = false;
    while (cut.pieces.size() < lines::linesFieldCount) {
        const std::size_t colon = text.find(':', start);
        endedByInput = colon == std::string::npos;
        cut.pieces.push_back(text.substr(start, endedByInput ? std::string::npos : colon - start));
        if (endedByInput)
            break;
        start = colon + 1;
    }
    bool lastEndedByInput = endedByInput;
    if (endedByInput && isBlank(cut.pieces.back())) {
        cut.pieces.pop_back(); // white space at the end of the input is no field
        lastEndedByInput = false;
    }
    for (std::size_t field = 0; field < cut.pieces.size(); ++field) {
        const std::string& piece = cut.pieces[field];
        const bool last = lastEndedByInput && field + 1 == cut.pieces.size();
        const std::size_t lineEnd = piece.find_first_of("\n\r");
        const std::size_t firstText = piece.find_first_not_of(" \t\v\f");
        if (field % lines::fieldsPerLine == 0)
            cut.oneTeamALine =
                cut.oneTeamALine && (field == 0 || (firstText != std::string::npos && isLineEnd(piece[firstText])));
        else if (lineEnd != std::string::npos)
            cut.oneTeamALine = cut.oneTeamALine && last && isBlank(piece.substr(lineEnd));
    }
    if (!endedByInput && cut.pieces.size() == lines::linesFieldCount) {
        const std::string rest = text.substr(start);
        cut.oneTeamALine = cut.oneTeamALine && isBlank(rest.substr(0, rest.find_first_of("\n\r")));
    }
    return cut;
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
    static const fixtures::Bytes original = [] {
        fixtures::TeamsFile teams = fixtures::sampleLeague().teams;
        return teams.appendBytes({0x0D, 0x0A, 0x1A, 0xFF}).bytes();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    const lines::FieldTable fields = lines::readLinesFields(in);

    const ReferenceCut cut = referenceCut(text);
    check(fields.fault.empty() == cut.oneTeamALine, "a text is refused exactly when it breaks one team a line");
    if (!fields.fault.empty())
        return 0; // the import refuses it and changes nothing
    const std::vector<std::string>& pieces = cut.pieces;
    check(fields.count == pieces.size(), "the fields are the text between the colons");
    if (fields.count < lines::linesFieldCount)
        return 0; // the import refuses a short file and changes nothing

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
        const std::string& piece = pieces.at(lines::fieldsPerLine * team + 1 + index);
        check(fields.values.at(lines::fieldsPerLine * team + 1 + index) == referenceValue(piece),
              "a field's number is what the C library reads");
        check(now == static_cast<std::uint8_t>(static_cast<std::uint32_t>(referenceValue(piece)) & 0xFF),
              "a lines block byte is the low 8 bits of its field");
    }
    return 0;
}
