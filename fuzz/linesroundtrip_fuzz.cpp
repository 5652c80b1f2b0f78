// Export then import of any TEAMS.DB of at least 26 records gives it back
// byte for byte, so long as no abbreviation holds a ":" (which splits its field
// and moves every later one); bytes outside the lines blocks never change.

#include "fuzzinput.h"
#include "leaguedb/teamdb.h"
#include "lines/linesformat.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using fuzzing::check;
    if (size < leaguedb::teamsFileMinimumSize)
        return 0;
    const leaguedb::FileBuffer original(std::vector<std::uint8_t>(data, data + size));
    std::ostringstream exported;
    lines::writeLinesText(original, exported);

    bool colonInAbbreviation = false;
    for (int team = 0; team < leaguedb::teamCount; ++team)
        colonInAbbreviation =
            colonInAbbreviation || leaguedb::teamAbbreviation(original, team).value_or("").find(':') != std::string::npos;

    std::istringstream in(exported.str());
    const lines::FieldTable fields = lines::readLinesFields(in);
    check(fields.count == lines::linesFieldCount, "an export holds every field");
    leaguedb::FileBuffer imported(original.bytes);
    lines::storeLinesFields(fields, imported);
    if (!colonInAbbreviation) {
        check(imported.bytes == original.bytes, "an unedited export imports back byte for byte");
        return 0;
    }
    for (std::size_t offset = 0; offset < original.bytes.size(); ++offset) {
        const std::size_t inRecord = offset % leaguedb::teamRecordSize;
        const bool inLinesBlock = offset < leaguedb::teamsFileMinimumSize && inRecord >= leaguedb::linesBlockOffset &&
                                  inRecord < leaguedb::linesBlockOffset + leaguedb::linesBlockSize;
        if (!inLinesBlock)
            check(imported.reader().u8(offset) == original.reader().u8(offset),
                  "no byte outside the lines blocks changes");
    }
    return 0;
}
