// lineexport: writes the lines block of every team of TEAMS.DB to
// exportlines.txt, puts TEAMS.DB back unchanged and waits for the operator.
#include "leaguedb/textoutput.h"
#include "lines/linesformat.h"
#include "lines/linesprogram.h"
#include "leaguedb/programguard.h"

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

// Exports under the lock of TEAMS.DB, which is let go before the wait.
bool exportLines(leaguedb::Reporter& reporter)
{
    auto held = lines::loadTeamsForLines(reporter);
    if (!held)
        return false;
    writeExportFile(held->teams, reporter);
    return lines::putTeamsBack(*held, reporter);
}

} // namespace

int main()
{
    return leaguedb::runGuarded("lineexport", [] {
        leaguedb::Reporter reporter("lineexport", std::cout, std::cerr);
        const bool putBack = exportLines(reporter);
        lines::waitForOperator(std::cin);
        return putBack && !reporter.failed() ? 0 : 1;
    });
}
