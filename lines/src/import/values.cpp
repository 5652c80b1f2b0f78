// Values: each value cell read as the lines format reads a field (white
// space, an optional sign, the digits; the rest not read, no digits 0), and
// what in a value looks like a slip.
#include "stages.h"

#include <limits>

namespace lines::importing {

ValueNumber numberOf(std::string_view text)
{
    // 2^31: past it the magnitude no longer grows, so it cannot overflow.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    ValueNumber number;
    std::int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (text[at] - '0');
        number.hasDigits = true;
    }
    number.textAfterDigits = !isBlank(text.substr(at));
    if (negative)
        number.value =
            magnitude >= limit ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(-magnitude);
    else
        number.value =
            magnitude >= limit ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(magnitude);
    return number;
}

bool hasDecimalComma(std::string_view text)
{
    text = trimmed(text);
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || comma + 1 >= text.size())
        return false;
    const std::string_view whole = text.substr(0, comma);
    const std::string_view decimals = text.substr(comma + 1);
    const auto allDigits = [](std::string_view digits) {
        return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return allDigits(!whole.empty() && (whole.front() == '+' || whole.front() == '-') ? whole.substr(1) : whole) &&
           allDigits(decimals);
}

Slip slipOf(std::string_view text)
{
    const ValueNumber number = numberOf(text);
    if (!number.hasDigits)
        return isBlank(text) ? Slip::empty : Slip::noNumber;
    // A decimal comma is told once for the file.
    if (number.textAfterDigits && !hasDecimalComma(text))
        return Slip::textAfterDigits;
    if (number.value < 0 || number.value > 255)
        return Slip::outOfRange;
    return Slip::none;
}

std::vector<std::string> valueWarnings(const Grid& grid, const League& teams)
{
    std::vector<std::string> warnings;
    // Decimal commas are told once for the file, not once a cell.
    const TeamLine* firstCommaLine = nullptr;
    std::size_t firstCommaTeam = 0;
    std::size_t firstCommaValue = 0;
    std::size_t commas = 0;
    for (std::size_t team = 0; team < grid.teams.size(); ++team)
        for (std::size_t value = 0; value < valuesPerLine; ++value)
            if (hasDecimalComma(grid.teams[team].values.at(value).text) && commas++ == 0) {
                firstCommaLine = &grid.teams[team];
                firstCommaTeam = team;
                firstCommaValue = value;
            }
    if (firstCommaLine)
        warnings.push_back(words::decimalCommas(*firstCommaLine, teams, firstCommaTeam, firstCommaValue, commas - 1));
    for (std::size_t team = 0; team < grid.teams.size(); ++team)
        for (std::size_t value = 0; value < valuesPerLine; ++value)
            if (const Slip slip = slipOf(grid.teams[team].values.at(value).text); slip != Slip::none)
                warnings.push_back(words::valueSlip(grid.teams[team], teams, team, value, slip));
    return warnings;
}

} // namespace lines::importing
