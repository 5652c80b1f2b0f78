// lineexport: writes the lines block of every team of TEAMS.DB to
// exportlines.txt, puts TEAMS.DB back unchanged and waits for the operator.
#include "cli/programguard.h"
#include "fileio/fileidentity.h"
#include "fileio/inputfile.h"
#include "fileio/replacement.h"
#include "fileio/textoutput.h"
#include "leaguedb/filebuffer.h"
#include "lines/backups.h"
#include "lines/linesformat.h"
#include "lines/linesprogram.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// An exportlines.txt that is not what lineexport writes for TEAMS.DB now or
// for one of the backups kept was edited (most likely meant for
// importlines.txt): it is kept in the folder of backups before the new
// export replaces it, and the run says so. No file time decides it, so a
// clock set wrong or an import that changed nothing never loses an edit.
// False, with one problem line, when it could not be kept or read to tell:
// then the export is not written.
bool keepAnEditedExport(lines::HeldTeams& held, fileio::Reporter& reporter)
{
    const std::string leftAsItIs = ", so it was left as it is and no export was written: ";
    std::error_code looked;
    const auto standing = std::filesystem::status("exportlines.txt", looked);
    if (looked && standing.type() != std::filesystem::file_type::not_found) {
        reporter.problem("exportlines.txt",
                         "cannot be looked at to tell whether it was edited" + leftAsItIs + fileio::reasonText(looked));
        return false;
    }
    // Nothing there, or no regular file (which the export refuses to replace).
    if (!std::filesystem::is_regular_file(standing))
        return true;
    const fileio::InputContent read = fileio::readInputFile("exportlines.txt", fileio::ContentMode::binary);
    if (!read.content) {
        reporter.problem("exportlines.txt", "whether it was edited cannot be told" + leftAsItIs + "it " + read.why);
        return false;
    }
    const std::string& text = *read.content;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (held.history.holdsExportOf(bytes, held.teams.bytes))
        return true;
    const auto kept = lines::keepEditedExport(held.history, bytes, "exportlines.txt", reporter);
    if (!kept)
        return false;
    reporter.notice("exportlines.txt", "was edited after the last export; it is kept as " + fileio::shownPath(*kept) +
                                           ", and the new export replaces it (to import lines, edit importlines.txt, "
                                           "the file lineimport reads)");
    return true;
}

// False when nothing at all may be written: exportlines.txt is TEAMS.DB
// itself, or an edited exportlines.txt could not be kept.
bool writeExportFile(lines::HeldTeams& held, fileio::Reporter& reporter)
{
    const leaguedb::FileBuffer& teams = held.teams;
    const auto inputs = leaguedb::inputsOf({{"TEAMS.DB", &teams}});
    if (!fileio::checkNotAnInput("exportlines.txt", inputs, reporter))
        return false;
    // An edit that could not be kept is not lost: nothing is written.
    if (!keepAnEditedExport(held, reporter))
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
    if (held->stopped.found == leaguedb::StoppedWrite::Found::torn) {
        leaguedb::reportTornTeams(held->stopped, reporter);
        return false;
    }
    if (!writeExportFile(*held, reporter))
        return false;
    return lines::putTeamsBack(*held, held->teams, lines::Backup::none, reporter);
}

// Shows the lines as a table on the console: no lock, no file written.
bool showLinesTable(fileio::Reporter& reporter)
{
    const auto held = lines::loadTeamsForLines(reporter, lines::Locking::none);
    if (!held)
        return false;
    if (held->stopped.found == leaguedb::StoppedWrite::Found::torn) {
        leaguedb::reportTornTeams(held->stopped, reporter);
        return false;
    }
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

)";

// After the option lines, which come from the one table of options.
constexpr std::string_view usageEnd = R"(
Exit status: 0 when the lines were exported, 1 when TEAMS.DB was missing,
damaged or in use, or a file could not be written (standard error says
which), 2 for a command line it does not understand.
)";

} // namespace

LEAGUE_PROGRAM_MAIN
{
    const cli::ProgramDescription program{
        .program = cli::Program::lineexport, .usage = usage, .usageEnd = usageEnd, .waitsAtItsEnd = true};
    return cli::runProgram(program, cli::argumentsOf(argumentCount, argumentValues), [](const cli::Options& options) {
        fileio::Reporter reporter("lineexport", std::cout, std::cerr);
        if (options.mode == cli::Mode::table)
            return showLinesTable(reporter) && !reporter.failed() ? 0 : 1;
        return exportLines(reporter) && !reporter.failed() ? 0 : 1;
    });
}
