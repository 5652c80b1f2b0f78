// The lines import on arbitrary importlines.txt bytes over a fixture TEAMS.DB
// (the sample league and bytes beyond its 26th record). What must hold:
//   - a file in lineexport's exact shape (each team's own abbreviation, 48
//     plain numbers, every field followed by ":", LF or CR LF line ends,
//     nothing else) is read, each value the number written;
//   - a file with a line of UTF-16 text is refused;
//   - a file that is read gives values that, stored, exported and read
//     again, come back the same: the reading is stable;
//   - only the 26 lines blocks ever change.

#include "fuzzinput.h"
#include "leaguedb/teamdb.h"
#include "lines/linesformat.h"
#include "sampleleague/sampleleague.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fuzzing::check;

// The values of a file in lineexport's exact shape, or nothing.
std::optional<lines::LinesReading> exactExport(std::string text, const lines::TeamAbbreviations& teams)
{
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    lines::LinesReading reading;
    std::size_t at = 0;
    for (std::size_t team = 0; team < teams.size(); ++team) {
        if (text.compare(at, teams[team].size() + 1, teams[team] + ":") != 0)
            return std::nullopt;
        at += teams[team].size() + 1;
        for (std::size_t value = 0; value < leaguedb::linesBlockSize; ++value) {
            const std::size_t colon = text.find(':', at);
            if (colon == std::string::npos || colon == at || colon - at > 3 ||
                text.find_first_not_of("0123456789", at) < colon || (text[at] == '0' && colon - at > 1))
                return std::nullopt;
            reading.values[team][value] = std::stoi(text.substr(at, colon - at));
            at = colon + 1;
        }
        if (text.compare(at, 2, "\r\n") == 0)
            ++at;
        if (at >= text.size() || text[at] != '\n')
            return std::nullopt;
        ++at;
    }
    if (at != text.size())
        return std::nullopt;
    return reading;
}

bool holdsUtf16Line(const std::string& text)
{
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        for (std::size_t nul : {0, 1}) {
            bool everyOtherNul = line.size() >= 4;
            std::size_t others = 0, othersNul = 0;
            for (std::size_t at = 0; at < line.size(); ++at) {
                if (at % 2 == nul)
                    everyOtherNul = everyOtherNul && line[at] == '\0';
                else {
                    ++others;
                    othersNul += line[at] == '\0';
                }
            }
            if (everyOtherNul && 2 * othersNul < others)
                return true;
        }
        start = end + 1;
    }
    return false;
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
    static const lines::LeagueLines league = lines::leagueLinesOf(leaguedb::FileBuffer(original));
    const lines::TeamAbbreviations& abbreviations = league.abbreviations;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const lines::LinesReading reading = lines::readLinesText(input, league);

    if (const auto exact = exactExport(input, abbreviations)) {
        check(reading.fault.empty(), "a file in lineexport's shape is read");
        check(reading.values == exact->values, "a file in lineexport's shape is read as written");
    }
    if (holdsUtf16Line(input))
        check(!reading.fault.empty(), "a file with a line of UTF-16 text is refused");
    if (!reading.fault.empty())
        return 0;

    leaguedb::FileBuffer teams(original);
    lines::storeLines(reading, teams);
    for (std::size_t offset = 0; offset < original.size(); ++offset)
        if (!isLinesBlockByte(offset))
            check(teams.reader().u8(offset) == original.at(offset), "no byte outside the lines blocks changes");
    std::ostringstream exported;
    lines::writeLinesText(teams, exported);
    const lines::LinesReading again = lines::readLinesText(exported.str(), league);
    check(again.fault.empty(), "the export of what was read is read");
    for (std::size_t team = 0; team < abbreviations.size(); ++team)
        for (std::size_t value = 0; value < leaguedb::linesBlockSize; ++value)
            check(static_cast<std::uint8_t>(again.values[team][value]) ==
                      static_cast<std::uint8_t>(reading.values[team][value] & 0xFF),
                  "what was read, stored and exported reads back the same");
    return 0;
}
