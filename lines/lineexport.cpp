// lineexport: writes the lines block of every team of TEAMS.DB to
// exportlines.txt, puts TEAMS.DB back unchanged and waits for the operator.
#include "fileio/textoutput.h"
#include "leaguedb/filebuffer.h"
#include "lines/linesformat.h"
#include "lines/linesprogram.h"
#include "cli/programguard.h"

#include <iostream>
#include <string_view>

namespace {

// False when exportlines.txt is TEAMS.DB itself: then nothing at all may be written.
bool writeExportFile(const leaguedb::FileBuffer& teams, fileio::Reporter& reporter)
{
    const auto inputs = leaguedb::inputsOf({{"TEAMS.DB", &teams}});
    if (!fileio::checkNotAnInput("exportlines.txt", inputs, reporter))
        return false;
    fileio::TextOutput out("exportlines.txt", "the lines were not exported", reporter);
    if (!out.isOpen())
        return true;
    lines::writeLinesText(teams, out.stream());
    out.close();
    return true;
}

// Exports under the lock of TEAMS.DB, which is let go before the wait.
bool exportLines(fileio::Reporter& reporter)
{
    auto held = lines::loadTeamsForLines(reporter);
    if (!held)
        return false;
    if (!writeExportFile(held->teams, reporter))
        return false;
    return lines::putTeamsBack(*held, held->teams, lines::Backup::none, reporter);
}

// Shows the lines as a table on the console: no lock, no file written.
bool showLinesTable(fileio::Reporter& reporter)
{
    const auto held = lines::loadTeamsForLines(reporter, lines::Locking::none);
    if (!held)
        return false;
    lines::writeLinesTable(held->teams, reporter.console());
    return true;
}

constexpr std::string_view usage = R"(Usage: lineexport [-C FOLDER]
       lineexport --table [-C FOLDER]
Writes every team's lines to exportlines.txt, for editing.

In the game's data folder it reads TEAMS.DB, writes the lines data of its 26
teams to exportlines.txt (one line a team: the abbreviation, then 48 values,
each followed by ":"), puts TEAMS.DB back unchanged, and waits for Enter.
Copy exportlines.txt to importlines.txt, edit it, and run lineimport. To
edit it in a spreadsheet, open it there with ":" as the separator, edit, save
it as CSV or text, and copy that file to importlines.txt.

Options:
      --table          show every team's lines as a table to read them by
                       (values numbered 1 to 48 as in a line of the file;
                       41 to 48 are the box score's excluded skater slots),
                       and write nothing, take no lock, not wait
  -C, --folder FOLDER  work in that data folder instead of the current one
  FOLDER or FILE       the same, as one argument: the data folder, or a file in
                       it (TEAMS.DB, say), as a folder dropped on the program
                       gives it
  -h, --help           show this text and end
      --version        show the program's version and end

Exit status: 0 when the lines were exported, 1 when TEAMS.DB was missing,
damaged or in use, or a file could not be written (standard error says
which), 2 for a command line it does not understand.
)";

} // namespace

LEAGUE_PROGRAM_MAIN
{
    const cli::ProgramDescription program{.name = "lineexport",
                                               .usage = usage,
                                               .offers = {.dryRun = false, .undo = false, .quiet = false, .table = true},
                                               .waitsAtItsEnd = true};
    return cli::runProgram(program, cli::argumentsOf(argumentCount, argumentValues),
                                [](const cli::Options& options) {
                                    fileio::Reporter reporter("lineexport", std::cout, std::cerr);
                                    if (options.table)
                                        return showLinesTable(reporter) && !reporter.failed() ? 0 : 1;
                                    const bool putBack = exportLines(reporter);
                                    lines::waitForOperator(std::cin);
                                    return putBack && !reporter.failed() ? 0 : 1;
                                });
}
