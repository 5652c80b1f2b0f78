// The reading of importlines.txt: the text read in each dialect it admits,
// each reading fitted to the sheet, and one decision between them.
#include "deliberatefault.h"
#include "stages.h"

#include <algorithm>

namespace lines {

using namespace importing;

namespace {

// The text read in one dialect: its sheet and grid, how many of its lines
// are marked as their own team, and where it stops fitting (nothing where it fits).
struct DialectReading {
    Dialect dialect;
    std::optional<Sheet> sheet;
    Grid grid;
    std::size_t linesMarkedAsTheirOwn = 0;
    Misfit misfit;
};

// Each dialect's reading, fitted where it stands in the list (a misfit
// points into its own reading's grid).
std::vector<DialectReading> readingsOf(std::string_view text, const League& teams)
{
    const std::vector<Dialect> dialects = dialectsOf(text, teams);
    std::vector<DialectReading> readings(dialects.size());
    for (std::size_t at = 0; at < dialects.size(); ++at) {
        DialectReading& reading = readings[at];
        reading.dialect = dialects[at];
        reading.sheet = sheetIn(text, reading.dialect, teams);
        if (!reading.sheet)
            continue;
        reading.grid = gridOf(*reading.sheet, teams);
        reading.linesMarkedAsTheirOwn =
            static_cast<std::size_t>(std::count_if(reading.grid.teams.begin(), reading.grid.teams.end(),
                                                   [](const TeamLine& line) { return line.markedAsItself; }));
        reading.misfit = misfitOf(reading.grid, *reading.sheet, teams);
    }
    return readings;
}

using ReadValues = decltype(LinesReading::values);

ReadValues valuesOf(const Grid& grid)
{
    ReadValues values{};
    for (std::size_t team = 0; team < teamLineCount; ++team)
        for (std::size_t value = 0; value < valuesPerLine; ++value)
            values[team][value] = numberOf(grid.teams[team].values[value].text).value;
    return values;
}

// Some line ends with ":" after its last value, as the export's lines do.
bool anyEndsWithColon(const std::vector<Row>& rows)
{
    return std::any_of(rows.begin(), rows.end(),
                       [](const Row& row) { return row.cells.size() > 1 && isBlank(row.cells.back().text); });
}

// Why a file in which no team's row is found is refused.
std::string noSheetFault(std::string_view text, const League& teams)
{
    const std::vector<Row> rows = cutRows(text, Dialect{}, teams);
    if (std::all_of(rows.begin(), rows.end(), [](const Row& row) { return row.blank(); }))
        return words::emptyFile();
    return words::notATable(rows, anyEndsWithColon(rows));
}

// The one decision between readings: the reading that finds the most lines
// marked as their own team decides; where several tie, every tied reading
// that fits must give the same values, or the file is refused. Where none
// of them fits, the first of them in the order of the dialects says why.
// Nothing where no reading finds a team's row.
const DialectReading* decidingReading(const std::vector<DialectReading>& readings, std::string& fault)
{
    if (faultPutBack("any-fitting-reading-stores"))
        for (const DialectReading& reading : readings)
            if (reading.sheet && !reading.misfit)
                return &reading;
    const DialectReading* decides = nullptr;
    for (const DialectReading& reading : readings)
        if (reading.sheet && (!decides || reading.linesMarkedAsTheirOwn > decides->linesMarkedAsTheirOwn))
            decides = &reading;
    if (!decides)
        return nullptr;
    const DialectReading* fits = nullptr;
    for (const DialectReading& reading : readings) {
        if (!reading.sheet || reading.linesMarkedAsTheirOwn != decides->linesMarkedAsTheirOwn || reading.misfit)
            continue;
        if (!fits)
            fits = &reading;
        else if (valuesOf(reading.grid) != valuesOf(fits->grid)) {
            fault = words::readsTwoWays(fits->dialect, reading.dialect);
            return fits;
        }
    }
    if (fits)
        return fits;
    fault = decides->misfit.words();
    return decides;
}

} // namespace

std::int32_t fieldValue(std::string_view field) { return numberOf(field).value; }

LinesReading readLinesText(std::string_view bytes, const LeagueLines& league)
{
    const League teams(league);
    LinesReading reading;
    const Decoded decoded = decodeText(bytes, teams);
    if (!decoded.fault.empty()) {
        reading.fault = decoded.fault;
        return reading;
    }
    const std::vector<DialectReading> readings = readingsOf(decoded.text, teams);
    const DialectReading* decided = decidingReading(readings, reading.fault);
    if (!decided) {
        reading.fault = noSheetFault(decoded.text, teams);
        return reading;
    }
    if (!reading.fault.empty())
        return reading;
    const Grid& grid = decided->grid;
    reading.values = valuesOf(grid);
    reading.warnings = lineWarnings(grid, teams);
    for (std::string& warning : valueWarnings(grid, teams))
        reading.warnings.push_back(std::move(warning));
    return reading;
}

} // namespace lines
