// lineexport: writes the lines block of every team of TEAMS.DB to
// exportlines.txt, puts TEAMS.DB back unchanged and waits for the operator.
#include "leaguedb/textoutput.h"
#include "lines/linesformat.h"
#include "lines/linesprogram.h"

#include <iostream>

namespace {

void writeExportFile(const leaguedb::FileBuffer& teams, leaguedb::Reporter& reporter)
{
    leaguedb::TextOutput out("exportlines.txt", "the lines were not exported", reporter);
    if (!out.isOpen())
        return;
    lines::writeLinesText(teams, out.stream());
    out.close();
}

} // namespace

int main()
{
    leaguedb::ignoreFileSizeSignal();
    leaguedb::Reporter reporter("lineexport", std::cout, std::cerr);
    const auto teams = lines::loadTeamsForLines(reporter);
    bool putBack = false;
    if (teams) {
        writeExportFile(*teams, reporter);
        putBack = lines::putTeamsBack(*teams, reporter);
    }
    lines::waitForOperator(std::cin);
    return putBack && !reporter.failed() ? 0 : 1;
}
