// The lines import on arbitrary importlines.txt bytes over a fixture TEAMS.DB:
// only the 26 lines blocks ever change, each byte from the field at its place.

#include "fuzzinput.h"
#include "leaguedb/teamdb.h"
#include "lines/linesformat.h"
#include "sampleleague/sampleleague.h"

#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>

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

    // The reference cut: the text before each ":", the last one ending the
    // input when it holds a character.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (pieces.size() < lines::linesFieldCount) {
        const std::size_t colon = text.find(':', start);
        if (colon == std::string::npos) {
            if (start < text.size())
                pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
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
