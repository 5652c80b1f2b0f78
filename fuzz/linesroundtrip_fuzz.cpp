// Export then import of any TEAMS.DB of at least 26 records gives it back
// byte for byte, so long as no abbreviation holds a ":"; an export whose
// abbreviation holds one breaks its line's field count and is refused.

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
    if (colonInAbbreviation) {
        check(!fields.fault.empty(), "an export with a \":\" in an abbreviation is refused");
        return 0;
    }
    check(fields.fault.empty() && fields.count == lines::linesFieldCount, "an export holds every field");
    leaguedb::FileBuffer imported(original.bytes);
    lines::storeLinesFields(fields, imported);
    check(imported.bytes == original.bytes, "an unedited export imports back byte for byte");
    return 0;
}
