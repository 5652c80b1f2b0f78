// The lines import on arbitrary importlines.txt bytes over a fixture TEAMS.DB:
// a text is refused exactly when the plain rule below says its values would
// land elsewhere than they stand, and otherwise only the 26 lines blocks ever
// change, each byte from the field at its place.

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

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\n\v\f\r") + 1 - first);
}

// The fields as plain text, and whether the import may read them, found the
// simple way: the whole text cut at every ":" first, then the rule on the pieces.
struct ReferenceCut {
    std::vector<std::string> pieces;
    bool readable = true;
};

ReferenceCut referenceCut(const std::string& text, const lines::TeamAbbreviations& teams)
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
    if (endedByInput && isBlank(cut.pieces.back()))
        cut.pieces.pop_back(); // white space at the end of the input is no field
    // The rule: no UTF-16 mark; every team from the second on starts a line or
    // is marked as itself; no 49th value after the last team's 48th; no field missing.
    cut.readable = text.rfind("\xFF\xFE", 0) != 0 && text.rfind("\xFE\xFF", 0) != 0;
    for (std::size_t team = 1; team * lines::fieldsPerLine < cut.pieces.size(); ++team) {
        const std::string& first = cut.pieces[team * lines::fieldsPerLine];
        const bool startsALine = std::any_of(first.begin(), first.end(), isLineEndByte);
        cut.readable = cut.readable && (startsALine || trimmed(first) == trimmed(teams.at(team)));
    }
    cut.readable = cut.readable && cut.pieces.size() == lines::linesFieldCount;
    if (!endedByInput && cut.pieces.size() == lines::linesFieldCount) {
        const std::string rest = text.substr(start);
        const auto lineEnd = std::find_if(rest.begin(), rest.end(), isLineEndByte);
        cut.readable = cut.readable && std::find(rest.begin(), lineEnd, ':') == lineEnd;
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
    static const sampleleague::Bytes original = [] {
        sampleleague::TeamsFile teams = sampleleague::sampleLeague().teams;
        return teams.appendBytes({0x0D, 0x0A, 0x1A, 0xFF}).bytes();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const lines::TeamAbbreviations abbreviations = lines::abbreviationsOf(leaguedb::FileBuffer(original));
    const lines::FieldTable fields = lines::readLinesFields(text, abbreviations);

    const ReferenceCut cut = referenceCut(text, abbreviations);
    check(fields.fault.empty() == cut.readable, "a text is refused exactly when the rule says so");
    if (!fields.fault.empty())
        return 0; // the import refuses it and changes nothing
    const std::vector<std::string>& pieces = cut.pieces;
    check(fields.count == pieces.size(), "the fields are the text between the colons");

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
