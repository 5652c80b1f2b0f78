// The reading of importlines.txt, its stages run in order (stages.h).
#include "stages.h"

#include <algorithm>

namespace lines {

using namespace importing;

namespace {

// Some line ends with ":" after its last value, as the export's lines do.
bool anyEndsWithColon(const std::vector<Row>& rows)
{
    return std::any_of(rows.begin(), rows.end(),
                       [](const Row& row) { return row.cells.size() > 1 && isBlank(row.cells.back().text); });
}

// Why a file in which no team's row is found is refused.
std::string noSheetFault(std::string_view text, const League& teams)
{
    const std::vector<Row> rows = cutRows(text, ':', teams);
    if (std::all_of(rows.begin(), rows.end(), [](const Row& row) { return row.blank(); }))
        return words::emptyFile();
    return words::notATable(rows, anyEndsWithColon(rows));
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
    const std::optional<Sheet> sheet = sheetOf(decoded.text, teams);
    if (!sheet) {
        reading.fault = noSheetFault(decoded.text, teams);
        return reading;
    }
    const Grid grid = gridOf(*sheet, teams);
    reading.fault = gridFault(grid, *sheet, teams);
    if (!reading.fault.empty())
        return reading;
    for (std::size_t team = 0; team < teamLineCount; ++team)
        for (std::size_t value = 0; value < valuesPerLine; ++value)
            reading.values[team][value] = numberOf(grid.teams[team].values[value].text).value;
    reading.warnings = lineWarnings(grid, teams);
    for (std::string& warning : valueWarnings(grid, teams))
        reading.warnings.push_back(std::move(warning));
    return reading;
}

} // namespace lines
