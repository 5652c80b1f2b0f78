// Export then import of any TEAMS.DB of at least 26 records gives it back
// byte for byte, abbreviations holding ":" included, so long as the first
// does not start like a UTF-16 byte-order mark (such a text is refused).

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

    const lines::FieldTable fields = lines::readLinesFields(exported.str(), lines::abbreviationsOf(original));
    const std::string first = leaguedb::teamAbbreviation(original, 0).value_or("");
    if (first.rfind("\xFF\xFE", 0) == 0 || first.rfind("\xFE\xFF", 0) == 0) {
        check(!fields.fault.empty(), "a text that starts like UTF-16 is refused");
        return 0;
    }
    check(fields.fault.empty() && fields.count == lines::linesFieldCount, "an export holds every field");
    leaguedb::FileBuffer imported(original.bytes);
    lines::storeLinesFields(fields, imported);
    check(imported.bytes == original.bytes, "an unedited export imports back byte for byte");
    return 0;
}
