// lineimport: reads the lines text format from importlines.txt into the lines
// blocks of TEAMS.DB, writes TEAMS.DB back and waits for the operator.
#include "lines/linesformat.h"
#include "lines/linesprogram.h"
#include "leaguedb/programguard.h"

#include "fileio/inputfile.h"

#include <istream>
#include <string_view>
#include <iostream>
#include <string>

namespace {

// Every field, or nothing: a lines block byte is only written from a field
// that was read.
std::optional<lines::FieldTable> readImportFile(fileio::Reporter& reporter)
{
    fileio::InputFile input = fileio::openInputFile("importlines.txt", true); // CR LF reads as a line feed
    if (!input.stream) {
        reporter.problem("importlines.txt", input.notRegular
                                                ? "is not a regular file; TEAMS.DB was left unchanged"
                                                : "cannot be opened; TEAMS.DB was left unchanged: " +
                                                      input.error.message());
        return std::nullopt;
    }
    fileio::InputFileBuffer source(input.stream.get());
    std::istream in(&source);
    lines::FieldTable fields = lines::readLinesFields(in);
    if (source.readError() != 0) {
        reporter.problem("importlines.txt", "cannot be read; TEAMS.DB was left unchanged: " +
                                                fileio::systemReason(source.readError()));
        return std::nullopt;
    }
    if (!fields.fault.empty()) {
        reporter.problem("importlines.txt", fields.fault + "; TEAMS.DB was left unchanged");
        return std::nullopt;
    }
    if (fields.count < lines::linesFieldCount) {
        reporter.problem("importlines.txt", "the file ends after " + std::to_string(fields.count) + " of its " +
                                                std::to_string(lines::linesFieldCount) +
                                                " fields; TEAMS.DB was left unchanged");
        return std::nullopt;
    }
    return fields;
}

// Imports under the lock of TEAMS.DB, which is let go before the wait; the
// file it replaces is kept as TEAMS.DB.bak first. A dry run takes no lock,
// writes nothing and prints what the import would change.
bool importLines(fileio::Reporter& reporter, bool dryRun)
{
    auto held = lines::loadTeamsForLines(reporter, dryRun ? lines::Locking::none : lines::Locking::take);
    if (!held)
        return false;
    const auto fields = readImportFile(reporter);
    if (!fields)
        return false;
    const leaguedb::FileBuffer loaded(held->teams.bytes);
    lines::storeLinesFields(*fields, held->teams);
    if (dryRun) {
        lines::writeLinesChanges(loaded, held->teams, reporter.console());
        return true;
    }
    return lines::putTeamsBack(*held, loaded, lines::Backup::keep, reporter);
}

constexpr std::string_view usage = R"(Usage: lineimport [-n] [-C FOLDER]
Writes the lines of importlines.txt into TEAMS.DB.

In the game's data folder it reads TEAMS.DB and importlines.txt (the format
of exportlines.txt: one line a team, the abbreviation, then 48 values, each
followed by ":"). It refuses a file whose lines do not hold one team each,
naming the first wrong line. It keeps the TEAMS.DB it replaces as
TEAMS.DB.bak (rename that back to undo the import), writes the new TEAMS.DB,
and waits for Enter.

Options:
  -n, --dry-run        show what the import would change, team by team, and
                       change nothing (no backup, no wait)
  -C, --folder FOLDER  work in that data folder instead of the current one
  -h, --help           show this text and end
      --version        show the program's version and end

Exit status: 0 when the lines were imported (or, with -n, could be), 1 when a
file was missing, damaged or in use, or TEAMS.DB could not be written
(standard error says which), 2 for a command line it does not understand.
)";

} // namespace

LEAGUE_PROGRAM_MAIN
{
    const leaguedb::ProgramDescription program{"lineimport", usage, true, true};
    return leaguedb::runProgram(program, leaguedb::argumentsOf(argumentCount, argumentValues),
                                [](const leaguedb::Options& options) {
                                    fileio::Reporter reporter("lineimport", std::cout, std::cerr);
                                    const bool imported = importLines(reporter, options.dryRun);
                                    // A preview, run from a terminal to be read there, does not wait.
                                    if (!options.dryRun)
                                        lines::waitForOperator(std::cin);
                                    return imported && !reporter.failed() ? 0 : 1;
                                });
}
