#include "lines/linesformat.h"

#include <limits>

namespace lines {

void writeLinesText(const leaguedb::FileBuffer& teams, std::ostream& out)
{
    for (int team = 0; team < leaguedb::teamCount; ++team) {
        out << leaguedb::teamAbbreviation(teams, team).value_or("") << ':';
        for (std::size_t index = 0; index < leaguedb::linesBlockSize; ++index) {
            const auto value = leaguedb::linesBlockByte(teams, team, index);
            if (value)
                out << static_cast<unsigned>(*value);
            out << ':';
        }
        out << '\n';
    }
}

namespace {

bool isFieldSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Turns one field's characters into its number as they arrive, in constant
// memory whatever the field's length.
class FieldNumber {
public:
    void take(char c)
    {
        switch (state_) {
        case State::leading:
            if (isFieldSpace(c))
                return;
            if (c == '+' || c == '-') {
                negative_ = c == '-';
                state_ = State::digits;
                return;
            }
            state_ = State::digits;
            [[fallthrough]];
        case State::digits:
            if (c >= '0' && c <= '9') {
                if (magnitude_ <= limit)
                    magnitude_ = magnitude_ * 10 + (c - '0');
                return;
            }
            state_ = State::rest;
            return;
        case State::rest:
            return;
        }
    }

    std::int32_t value() const
    {
        if (negative_)
            return magnitude_ >= limit ? std::numeric_limits<std::int32_t>::min()
                                       : static_cast<std::int32_t>(-magnitude_);
        return magnitude_ >= limit ? std::numeric_limits<std::int32_t>::max()
                                   : static_cast<std::int32_t>(magnitude_);
    }

private:
    enum class State { leading, digits, rest };
    // 2^31: past it the magnitude no longer grows, so it cannot overflow.
    static constexpr std::int64_t limit = std::int64_t{1} << 31;
    State state_ = State::leading;
    bool negative_ = false;
    std::int64_t magnitude_ = 0;
};

} // namespace

FieldTable readLinesFields(std::istream& in)
{
    FieldTable table;
    std::streambuf* source = in.rdbuf();
    if (!source)
        return table;
    FieldNumber number;
    bool fieldHasText = false;
    while (table.count < linesFieldCount) {
        const auto next = source->sbumpc();
        if (next == std::char_traits<char>::eof()) {
            if (fieldHasText)
                table.values.at(table.count++) = number.value();
            break;
        }
        const char c = std::char_traits<char>::to_char_type(next);
        if (c == ':') {
            table.values.at(table.count++) = number.value();
            number = FieldNumber();
            fieldHasText = false;
        } else {
            number.take(c);
            fieldHasText = true;
        }
    }
    return table;
}

void storeLinesFields(const FieldTable& fields, leaguedb::FileBuffer& teams)
{
    for (int team = 0; team < leaguedb::teamCount; ++team) {
        for (std::size_t index = 0; index < leaguedb::linesBlockSize; ++index) {
            const std::size_t field = fieldsPerLine * static_cast<std::size_t>(team) + abbreviationFieldsPerLine + index;
            // The low 8 bits, as an unsigned byte: -1 gives 255, 300 gives 44.
            const auto value = static_cast<std::uint8_t>(static_cast<std::uint32_t>(fields.values.at(field)) & 0xFF);
            leaguedb::storeLinesBlockByte(teams, team, index, value);
        }
    }
}

} // namespace lines
