#include "lines/linesformat.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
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
                hasDigits_ = true;
                return;
            }
            state_ = State::rest;
            [[fallthrough]];
        case State::rest:
            textAfterDigits_ = textAfterDigits_ || !isFieldSpace(c);
            return;
        }
    }

    // Digits stood where the number starts.
    bool hasDigits() const { return hasDigits_; }
    // Something but white space follows them (or stands where they should).
    bool textAfterDigits() const { return textAfterDigits_; }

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
    bool hasDigits_ = false;
    bool textAfterDigits_ = false;
};

FieldNumber numberOf(std::string_view field)
{
    FieldNumber number;
    for (char c : field)
        number.take(c);
    return number;
}

} // namespace


namespace {

constexpr std::size_t valuesPerLine = leaguedb::linesBlockSize;

// The bytes that end a line as the structure rule sees them.
bool isLineEndByte(char c) { return c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool isBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isFieldSpace);
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isFieldSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isFieldSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view pieceOf(std::string_view text, const FieldPlace& field)
{
    return text.substr(field.start, field.end - field.start);
}

std::string plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The lines of the text as an editor numbers them (LF, CR LF and a lone CR
// each end one), from 1.
class EditorLines {
public:
    explicit EditorLines(std::string_view text) : text_(text)
    {
        starts_.push_back(0);
        for (std::size_t at = 0; at < text.size(); ++at) {
            const bool crlf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
            if (crlf)
                ++at;
            if (text[at] == '\n' || text[at] == '\r')
                starts_.push_back(at + 1);
        }
    }

    std::size_t lineOf(std::size_t offset) const
    {
        return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
    }
    std::size_t count() const { return starts_.size(); }

    // Line `line` less its line end.
    std::string_view text(std::size_t line) const
    {
        const std::size_t start = starts_.at(line - 1);
        std::size_t end = line < starts_.size() ? starts_.at(line) : text_.size();
        while (end > start && (text_[end - 1] == '\n' || text_[end - 1] == '\r'))
            --end;
        return text_.substr(start, end - start);
    }

    // What is wrong with a line that should hold one team's abbreviation and
    // 48 values, each followed by ":"; empty when it does, or is blank.
    std::string fault(std::size_t line) const
    {
        const std::string_view content = text(line);
        if (isBlank(content))
            return {};
        const auto colons = static_cast<std::size_t>(std::count(content.begin(), content.end(), ':'));
        const bool textAfterLastColon = !isBlank(content.substr(content.rfind(':') + 1));
        const std::size_t values = (colons > 0 ? colons - 1 : 0) + (textAfterLastColon ? 1 : 0);
        if (values == valuesPerLine && textAfterLastColon)
            return "line " + std::to_string(line) + " has no \":\" after its last value";
        if (values != valuesPerLine)
            return "line " + std::to_string(line) + " holds " + plural(values, "value", "values") + ", not " +
                   std::to_string(valuesPerLine);
        return {};
    }

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
};

// Why team `team`'s first field, which does not start a line, is wrong: the
// first line from the previous team's on whose shape is wrong, or where two
// teams joined on one line are marked with another team's abbreviation.
std::string misplacedTeamFault(std::string_view text, const FieldCut& cut, const TeamAbbreviations& teams,
                               std::size_t team)
{
    const EditorLines lines(text);
    const FieldPlace& first = cut.fields.at(fieldsPerLine * team);
    const std::size_t line = lines.lineOf(first.end);
    const std::size_t previousLine = lines.lineOf(cut.fields.at(fieldsPerLine * (team - 1)).end);
    const std::string marked(trimmed(pieceOf(text, first)));
    for (std::size_t candidate = previousLine; candidate <= line; ++candidate) {
        const std::string_view content = lines.text(candidate);
        const auto colons = static_cast<std::size_t>(std::count(content.begin(), content.end(), ':'));
        if (candidate == line && colons == 2 * fieldsPerLine)
            return "line " + std::to_string(line) + " holds the lines of two teams, and the second is marked \"" +
                   marked + "\", not " + std::string(trimmed(teams.at(team)));
        if (std::string fault = lines.fault(candidate); !fault.empty())
            return fault;
    }
    return "line " + std::to_string(line) + ": \"" + marked + "\" stands where team " + std::to_string(team + 1) +
           "'s lines (" + std::string(trimmed(teams.at(team))) + ") should start";
}

std::string shown(std::string_view piece)
{
    constexpr std::size_t longest = 32;
    const std::string_view text = trimmed(piece);
    return "\"" + std::string(text.substr(0, longest)) + (text.size() > longest ? "...\"" : "\"");
}

// What looks like a slip in one value field, or nothing.
std::string valueSlip(std::string_view piece)
{
    const FieldNumber number = numberOf(piece);
    if (!number.hasDigits())
        return isBlank(piece) ? "is empty; 0 is stored" : shown(piece) + " holds no number; 0 is stored";
    const std::int32_t value = number.value();
    if (number.textAfterDigits())
        return shown(piece) + " is read as " + std::to_string(value) + "; what follows its digits is not read";
    if (value < 0 || value > 255)
        return shown(piece) + " is stored as " + std::to_string(static_cast<std::uint32_t>(value) & 0xFFu);
    return {};
}

} // namespace

TeamAbbreviations abbreviationsOf(const leaguedb::FileBuffer& teams)
{
    TeamAbbreviations abbreviations;
    for (int team = 0; team < leaguedb::teamCount; ++team)
        abbreviations.at(static_cast<std::size_t>(team)) = leaguedb::teamAbbreviation(teams, team).value_or("");
    return abbreviations;
}

std::int32_t fieldValue(std::string_view field) { return numberOf(field).value(); }

FieldCut cutFields(std::string_view text)
{
    FieldCut cut;
    std::size_t start = 0;
    while (cut.fields.size() < linesFieldCount) {
        const std::size_t colon = text.find(':', start);
        if (colon == std::string_view::npos) {
            // A last field that the end of the text ends is one only when it holds more than white space.
            if (!isBlank(text.substr(start))) {
                cut.fields.push_back({start, text.size()});
                cut.lastEndsTheText = true;
            }
            return cut;
        }
        cut.fields.push_back({start, colon});
        start = colon + 1;
    }
    cut.afterLastColon = start;
    return cut;
}

std::string structureFault(std::string_view text, const FieldCut& cut, const TeamAbbreviations& teams)
{
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF")
        return "is saved as UTF-16 (\"Unicode\") text; save it as ANSI or UTF-8 text and run again";
    // From the second team on, a team that does not start a line must be marked as itself.
    for (std::size_t team = 1; team * fieldsPerLine < cut.fields.size(); ++team) {
        const std::string_view first = pieceOf(text, cut.fields.at(team * fieldsPerLine));
        if (std::none_of(first.begin(), first.end(), isLineEndByte) && trimmed(first) != trimmed(teams.at(team)))
            return misplacedTeamFault(text, cut, teams, team);
    }
    if (cut.fields.size() < linesFieldCount)
        return "the file ends after " + std::to_string(cut.fields.size()) + " of its " +
               std::to_string(linesFieldCount) + " fields";
    // The rest of the last team's line may hold anything but a 49th value.
    if (cut.lastEndsTheText)
        return {};
    const std::string_view rest = text.substr(cut.afterLastColon);
    const std::string_view restOfLine = rest.substr(0, std::min(rest.size(), static_cast<std::size_t>(std::find_if(
                                                                                  rest.begin(), rest.end(), isLineEndByte) -
                                                                              rest.begin())));
    if (restOfLine.find(':') != std::string_view::npos) {
        const EditorLines lines(text);
        const std::size_t line = lines.lineOf(cut.afterLastColon);
        const std::string fault = lines.fault(line);
        return !fault.empty() ? fault
                              : "line " + std::to_string(line) + " holds a value after team " +
                                    std::to_string(leaguedb::teamCount) + "'s last";
    }
    return {};
}

FieldTable readLinesFields(std::string_view text, const TeamAbbreviations& teams)
{
    FieldTable table;
    const FieldCut cut = cutFields(text);
    table.count = cut.fields.size();
    for (std::size_t field = 0; field < cut.fields.size(); ++field)
        table.values.at(field) = fieldValue(pieceOf(text, cut.fields[field]));
    table.fault = structureFault(text, cut, teams);
    if (!table.fault.empty())
        return table;

    const EditorLines lines(text);
    for (std::size_t team = 0; team < static_cast<std::size_t>(leaguedb::teamCount); ++team) {
        const std::size_t first = team * fieldsPerLine;
        const std::string name(trimmed(teams.at(team)));
        // What the line starts with: a note typed after the line before falls into this field too.
        const std::string_view field = pieceOf(text, cut.fields.at(first));
        const auto lastLineEnd = std::find_if(field.rbegin(), field.rend(), isLineEndByte);
        const std::string_view marked = trimmed(field);
        const std::string_view startOfLine = trimmed(field.substr(static_cast<std::size_t>(field.rend() - lastLineEnd)));
        if (!marked.empty() && marked != name && startOfLine != name)
            table.warnings.push_back("line " + std::to_string(lines.lineOf(cut.fields.at(first).end)) +
                                     " is marked \"" + std::string(startOfLine.empty() ? marked : startOfLine) +
                                     "\" but is read for team " + std::to_string(team + 1) + ", " + name);
        for (std::size_t value = 1; value <= valuesPerLine; ++value) {
            const FieldPlace& place = cut.fields.at(first + value);
            if (std::string slip = valueSlip(pieceOf(text, place)); !slip.empty())
                table.warnings.push_back("line " + std::to_string(lines.lineOf(place.end)) + ", team " + name +
                                         ", value " + std::to_string(value) + ": " + slip);
        }
    }
    // Lines after the last team's that hold a ":" look like lines of teams; none is read.
    if (cut.afterLastColon != std::string::npos) {
        const std::size_t lastLine = lines.lineOf(cut.afterLastColon);
        for (std::size_t line = lastLine + 1; line <= lines.count(); ++line)
            if (lines.text(line).find(':') != std::string_view::npos)
                table.warnings.push_back("line " + std::to_string(line) +
                                         " is not read; check that no line was duplicated");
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

std::vector<ValueChange> linesChanges(const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after)
{
    std::vector<ValueChange> changes;
    for (int team = 0; team < leaguedb::teamCount; ++team)
        for (std::size_t index = 0; index < leaguedb::linesBlockSize; ++index) {
            const auto old = leaguedb::linesBlockByte(before, team, index);
            const auto now = leaguedb::linesBlockByte(after, team, index);
            if (old && now && *old != *now)
                changes.push_back({team, index + 1, *old, *now});
        }
    return changes;
}

void writeChanges(const std::vector<ValueChange>& changes, const leaguedb::FileBuffer& names, std::ostream& out,
                  std::string_view indent, std::size_t limit)
{
    const std::size_t shownChanges = std::min(changes.size(), limit);
    for (std::size_t at = 0; at < shownChanges;) {
        const int team = changes[at].team;
        out << indent << leaguedb::teamAbbreviation(names, team).value_or("") << ": ";
        for (bool first = true; at < shownChanges && changes[at].team == team; ++at, first = false)
            out << (first ? "" : ", ") << "value " << changes[at].value << ": " << changes[at].before << " -> "
                << changes[at].after;
        out << '\n';
    }
    if (shownChanges < changes.size())
        out << indent << "and " << changes.size() - shownChanges << " more\n";
}

void writeLinesChanges(const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after, std::ostream& out)
{
    const std::vector<ValueChange> changes = linesChanges(before, after);
    if (changes.empty())
        out << "No team's lines would change.\n";
    writeChanges(changes, before, out);
}

void writeLinesTable(const leaguedb::FileBuffer& teams, std::ostream& out)
{
    constexpr std::size_t blockSize = 16;
    constexpr std::size_t excludedFrom = leaguedb::excludedSlotsIndex + 1; // value 41
    constexpr int width = 4;
    const std::string rowStart = "line team"; // as wide as a row's line number and abbreviation
    for (std::size_t first = 1; first <= leaguedb::linesBlockSize; first += blockSize) {
        const std::size_t last = first + blockSize - 1;
        if (first > 1)
            out << '\n';
        const std::string title = "Values " + std::to_string(first) + " to " + std::to_string(last);
        out << title;
        if (last >= excludedFrom) {
            // The mark stands above the bar that the rows carry before value 41.
            const std::size_t bar = rowStart.size() + static_cast<std::size_t>(width) * (excludedFrom - first) + 1;
            out << std::string(bar - title.size(), ' ') << "| " << excludedFrom << " to " << leaguedb::linesBlockSize
                << ": excluded skater slots";
        }
        out << '\n' << rowStart;
        for (std::size_t value = first; value <= last; ++value)
            out << (value == excludedFrom ? " |" : "") << std::setw(width) << value;
        out << '\n';
        for (int team = 0; team < leaguedb::teamCount; ++team) {
            std::string name = leaguedb::teamAbbreviation(teams, team).value_or("");
            for (char& c : name)
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                    c = '.'; // a byte the console would not show as one character
            out << std::setw(4) << team + 1 << ' ' << name;
            for (std::size_t value = first; value <= last; ++value) {
                const auto byte = leaguedb::linesBlockByte(teams, team, value - 1);
                out << (value == excludedFrom ? " |" : "") << std::setw(width)
                    << (byte ? std::to_string(*byte) : std::string("?"));
            }
            out << '\n';
        }
    }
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
