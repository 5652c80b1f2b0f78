// lineexport: writes the lines block of every team of TEAMS.DB to
// exportlines.txt, puts TEAMS.DB back unchanged and waits for the operator.
#include "lines/linesformat.h"
#include "lines/linesprogram.h"

#include <fstream>
#include <iostream>

namespace {

void writeExportFile(const leaguedb::FileBuffer& teams, leaguedb::Reporter& reporter)
{
    std::ofstream out("exportlines.txt", std::ios::out | std::ios::trunc);
    if (!out) {
        reporter.problem("exportlines.txt", "cannot be created; the lines were not exported");
        return;
    }
    lines::writeLinesText(teams, out);
    out.close();
    if (out.fail())
        reporter.problem("exportlines.txt", "could not be written whole (disk full?)");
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
