// lineimport: reads the lines text format from importlines.txt into the lines
// blocks of TEAMS.DB, writes TEAMS.DB back and waits for the operator.
#include "lines/linesformat.h"
#include "lines/linesprogram.h"
#include "leaguedb/programguard.h"

#include "leaguedb/inputfile.h"

#include <istream>
#include <iostream>
#include <string>

namespace {

// Every field, or nothing: a lines block byte is only written from a field
// that was read.
std::optional<lines::FieldTable> readImportFile(leaguedb::Reporter& reporter)
{
    leaguedb::InputFile input = leaguedb::openInputFile("importlines.txt", true); // CR LF reads as a line feed
    if (!input.stream) {
        reporter.problem("importlines.txt", input.notRegular
                                                ? "is not a regular file; TEAMS.DB was left unchanged"
                                                : "cannot be opened; TEAMS.DB was left unchanged: " +
                                                      input.error.message());
        return std::nullopt;
    }
    leaguedb::InputFileBuffer source(input.stream.get());
    std::istream in(&source);
    lines::FieldTable fields = lines::readLinesFields(in);
    if (source.readError() != 0) {
        reporter.problem("importlines.txt", "cannot be read; TEAMS.DB was left unchanged: " +
                                                leaguedb::systemReason(source.readError()));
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

// Imports under the lock of TEAMS.DB, which is let go before the wait.
bool importLines(leaguedb::Reporter& reporter)
{
    auto held = lines::loadTeamsForLines(reporter);
    if (!held)
        return false;
    const auto fields = readImportFile(reporter);
    if (!fields)
        return false;
    lines::storeLinesFields(*fields, held->teams);
    return lines::putTeamsBack(*held, reporter);
}

} // namespace

int main()
{
    return leaguedb::runGuarded("lineimport", [] {
        leaguedb::Reporter reporter("lineimport", std::cout, std::cerr);
        const bool imported = importLines(reporter);
        lines::waitForOperator(std::cin);
        return imported && !reporter.failed() ? 0 : 1;
    });
}
