// Export then import of any TEAMS.DB of at least 26 records gives it back
// byte for byte, whatever its abbreviations hold (":", line ends, quotes, a
// Ctrl-Z, NUL, bytes that look like a byte-order mark), from the export as
// Linux writes it and as Windows' text mode writes it (each LF as CR LF).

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
    std::string textMode;
    for (char c : exported.str())
        textMode += c == '\n' ? std::string("\r\n") : std::string(1, c);

    for (const std::string& text : {exported.str(), textMode}) {
        const lines::LinesReading reading = lines::readLinesText(text, lines::leagueLinesOf(original));
        check(reading.fault.empty(), "an export is read whole");
        leaguedb::FileBuffer imported(original.bytes);
        lines::storeLines(reading, imported);
        check(imported.bytes == original.bytes, "an unedited export imports back byte for byte");
    }
    return 0;
}
