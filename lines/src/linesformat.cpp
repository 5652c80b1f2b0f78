#include "lines/linesformat.h"

#include <algorithm>
#include <limits>
#include <string>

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

namespace {

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// Reads the fields as they arrive and checks, in the same pass, that the text
// holds one team a line: in the first field of every team after the first, a
// line end comes before any other text, and no value field holds one, white
// space at the very end of the input aside. It stops at the first thing that breaks this, once it
// knows how many values the wrong line holds.
class LinesTextReader {
public:
    explicit LinesTextReader(FieldTable& table) : table_(table) {}

    bool done() const { return phase_ == Phase::done; }

    void take(char c)
    {
        if (phase_ == Phase::fields)
            takeInField(c, line_);
        else if (phase_ == Phase::restOfLastLine)
            takeAfterLastField(c, line_);
        else if (phase_ == Phase::countingLine)
            takeInCountedLine(c);
        countLine(c);
    }

    // The end of the input: a last field that holds more than white space
    // counts as a field.
    void end()
    {
        if (phase_ == Phase::fields && fieldNonSpace_)
            storeField();
        else if (phase_ == Phase::countingLine)
            endCountedLine();
        phase_ = Phase::done;
    }

private:
    enum class Phase { fields, restOfLastLine, countingLine, done };

    // Line numbers as an editor shows them: LF, CR LF and a lone CR each end one line.
    void countLine(char c)
    {
        const bool secondHalf = c == '\n' && afterCarriageReturn_;
        afterCarriageReturn_ = c == '\r';
        if (isLineEnd(c) && !secondHalf) {
            ++line_;
            lineColons_ = 0;
        }
    }

    void takeInField(char c, std::size_t lineOfChar)
    {
        const std::size_t field = table_.count % fieldsPerLine;
        const bool abbreviation = field < abbreviationFieldsPerLine;
        const bool text = c == ':' || !isFieldSpace(c);
        if (text && fieldLineEnd_ == 0 && abbreviation && table_.count > 0)
            return startCountedLine(c, lineOfChar); // the previous line goes on
        if (text && fieldLineEnd_ != 0 && !abbreviation)
            return fault(fieldLineEnd_, field - abbreviationFieldsPerLine + (textBeforeLineEnd_ ? 1 : 0));
        if (c == ':') {
            ++lineColons_;
            storeField();
            if (table_.count == linesFieldCount)
                phase_ = Phase::restOfLastLine;
            return;
        }
        number_.take(c);
        fieldNonSpace_ = fieldNonSpace_ || text;
        if (isLineEnd(c) && fieldLineEnd_ == 0) {
            fieldLineEnd_ = lineOfChar;
            textBeforeLineEnd_ = fieldNonSpace_;
        }
    }

    // After the last field, the rest of its line may hold white space only.
    void takeAfterLastField(char c, std::size_t lineOfChar)
    {
        if (isLineEnd(c))
            phase_ = Phase::done;
        else if (c == ':' || !isFieldSpace(c))
            startCountedLine(c, lineOfChar);
    }

    // A line with values beyond its 48th: its values are counted to its end.
    void startCountedLine(char c, std::size_t line)
    {
        phase_ = Phase::countingLine;
        countedLine_ = line;
        takeInCountedLine(c);
    }

    void takeInCountedLine(char c)
    {
        if (isLineEnd(c))
            return endCountedLine();
        if (c == ':') {
            ++lineColons_;
            textAfterColon_ = false;
        } else if (!isFieldSpace(c)) {
            textAfterColon_ = true;
        }
    }

    void endCountedLine()
    {
        const std::size_t values = lineColons_ - abbreviationFieldsPerLine + (textAfterColon_ ? 1 : 0);
        fault(countedLine_, std::max(values, leaguedb::linesBlockSize + 1));
    }

    void storeField()
    {
        table_.values.at(table_.count++) = number_.value();
        number_ = FieldNumber();
        fieldNonSpace_ = textBeforeLineEnd_ = false;
        fieldLineEnd_ = 0;
    }

    void fault(std::size_t line, std::size_t values)
    {
        table_.fault = "line " + std::to_string(line) +
                       (values == leaguedb::linesBlockSize
                            ? " has no \":\" after its last value"
                            : " holds " + std::to_string(values) + " values, not " +
                                  std::to_string(leaguedb::linesBlockSize));
        phase_ = Phase::done;
    }

    FieldTable& table_;
    Phase phase_ = Phase::fields;
    FieldNumber number_;
    bool fieldNonSpace_ = false;     // the field holds more than white space
    std::size_t fieldLineEnd_ = 0;   // the line that the field's first line end ended
    bool textBeforeLineEnd_ = false; // the field held more than white space before it
    std::size_t line_ = 1;
    std::size_t lineColons_ = 0;
    bool afterCarriageReturn_ = false;
    std::size_t countedLine_ = 0;
    bool textAfterColon_ = false;
};

} // namespace

FieldTable readLinesFields(std::istream& in)
{
    FieldTable table;
    std::streambuf* source = in.rdbuf();
    if (!source)
        return table;
    LinesTextReader reader(table);
    while (!reader.done()) {
        const auto next = source->sbumpc();
        if (next == std::char_traits<char>::eof())
            reader.end();
        else
            reader.take(std::char_traits<char>::to_char_type(next));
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

void writeLinesChanges(const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after, std::ostream& out)
{
    bool anyChange = false;
    for (int team = 0; team < leaguedb::teamCount; ++team) {
        std::string changes;
        for (std::size_t index = 0; index < leaguedb::linesBlockSize; ++index) {
            const auto old = leaguedb::linesBlockByte(before, team, index);
            const auto now = leaguedb::linesBlockByte(after, team, index);
            if (old && now && *old != *now)
                changes += (changes.empty() ? "" : ", ") + std::string("byte ") + std::to_string(index + 1) + ": " +
                           std::to_string(*old) + " -> " + std::to_string(*now);
        }
        if (!changes.empty())
            out << leaguedb::teamAbbreviation(before, team).value_or("") << ": " << changes << '\n';
        anyChange = anyChange || !changes.empty();
    }
    if (!anyChange)
        out << "No team's lines would change.\n";
}

std::size_t otherBytesDiffering(const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after)
{
    const leaguedb::ByteReader old = before.reader();
    const leaguedb::ByteReader now = after.reader();
    const std::size_t longer = std::max(before.bytes.size(), after.bytes.size());
    std::size_t differing = 0;
    for (std::size_t offset = 0; offset < longer; ++offset) {
        const bool inLinesBlock = offset < leaguedb::teamsFileMinimumSize &&
                                  offset % leaguedb::teamRecordSize >= leaguedb::linesBlockOffset &&
                                  offset % leaguedb::teamRecordSize < leaguedb::linesBlockOffset + leaguedb::linesBlockSize;
        if (!inLinesBlock && old.u8(offset) != now.u8(offset))
            ++differing;
    }
    return differing;
}

} // namespace lines
