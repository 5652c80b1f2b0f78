// Marks: a team's abbreviation where a line of the sheet carries it, in the
// forms a spreadsheet or an editor leaves it in.
#include "deliberatefault.h"
#include "stages.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace lines::importing {

namespace {

// A mark as the operator reads it: white space and one pair of enclosing
// quotes aside.
std::string shownForm(std::string_view text)
{
    text = trimmed(text);
    if (text.size() >= 2 && text.front() == quote && text.back() == quote)
        text = trimmed(text.substr(1, text.size() - 2));
    return std::string(text);
}

bool isBeyondAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool sameMark(const MarkForm& mark, const MarkForm& own) { return mark.plain == own.plain; }

bool sameNumber(const MarkForm& mark, const MarkForm& own)
{
    return mark.isNumber && own.isNumber && mark.number == own.number;
}

bool sameBeyondAscii(const MarkForm& mark, const MarkForm& own)
{
    return (mark.beyondAscii || own.beyondAscii) && mark.widened == own.widened;
}

// One cell holds one piece of an abbreviation: the same mark, or both blank.
bool holdsPiece(const Cell& cell, const MarkForm& piece)
{
    const MarkForm form = markFormOf(cell.text);
    if (piece.plain.empty())
        return form.plain.empty();
    return sameMark(form, piece) || sameNumber(form, piece) || sameBeyondAscii(form, piece);
}

std::string withoutNuls(std::string_view text)
{
    std::string kept(text);
    kept.erase(std::remove(kept.begin(), kept.end(), '\0'), kept.end());
    return kept;
}

// Teams whose abbreviations are alike once NULs and white space are dropped
// ("MT\0" and "MT ", "SJ\0" and "\0SJ") are told apart by the finest form of
// the mark that still names some of them: its bytes as they stand, then
// without NULs (a spreadsheet drops them), then as the operator reads it.
std::vector<int> toldApart(std::string_view mark, const std::vector<int>& alike, const League& teams)
{
    const std::array<std::string (*)(std::string_view), 3> forms{
        [](std::string_view text) { return std::string(text); }, withoutNuls,
        [](std::string_view text) { return shownForm(withoutNuls(text)); }};
    for (const auto form : forms) {
        std::vector<int> named;
        for (int team : alike)
            if (form(teams[static_cast<std::size_t>(team)]) == form(mark))
                named.push_back(team);
        if (!named.empty())
            return named;
    }
    return alike;
}

} // namespace

MarkForm markFormOf(std::string_view text)
{
    MarkForm form;
    std::string plain = shownForm(text);
    plain.erase(std::remove(plain.begin(), plain.end(), '\0'), plain.end());
    form.plain = std::string(trimmed(plain));
    for (char c : form.plain) {
        if (!isBeyondAscii(c))
            form.widened += c;
        else if (form.widened.empty() || form.widened.back() != '\x80')
            form.widened += '\x80';
        form.beyondAscii = form.beyondAscii || isBeyondAscii(c);
    }
    form.isNumber = isSpreadsheetNumber(form.plain);
    if (form.isNumber) {
        std::string point = form.plain;
        std::replace(point.begin(), point.end(), ',', '.');
        form.number = std::strtod(point.c_str(), nullptr);
    }
    return form;
}

League::League(const LeagueLines& league) : names_(league.abbreviations), lines_(league.lines)
{
    for (std::size_t team = 0; team < names_.size(); ++team) {
        forms_[team] = markFormOf(names_[team]);
        if (names_[team].find(':') == std::string::npos)
            continue;
        std::string piece;
        for (char c : names_[team] + ":") {
            if (c != ':') {
                piece += c;
                continue;
            }
            pieces_[team].push_back(markFormOf(piece));
            piece.clear();
        }
    }
}

bool isSpreadsheetNumber(std::string_view text)
{
    text = trimmed(text);
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at > start;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    if (!digits())
        return false;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        digits();
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (!digits())
            return false;
    }
    return at == text.size();
}

std::vector<int> teamsMarkedBy(std::string_view mark, const League& teams)
{
    std::vector<int> marked;
    const MarkForm form = markFormOf(mark);
    if (form.plain.empty())
        return marked;
    // The closest likeness first: a mark that is one team's abbreviation as
    // it stands is never taken for another's that it only resembles.
    for (const auto same : {sameMark, sameNumber, sameBeyondAscii}) {
        for (std::size_t team = 0; team < teams.size(); ++team)
            if (same(form, teams.form(team)))
                marked.push_back(static_cast<int>(team));
        if (!marked.empty())
            break;
    }
    return marked.size() > 1 && !faultPutBack("look-alike-marks-swapped") ? toldApart(mark, marked, teams) : marked;
}

bool isMarkOf(std::string_view mark, const League& teams, int team)
{
    if (markFormOf(mark).plain.empty())
        return teams.form(static_cast<std::size_t>(team)).plain.empty();
    const std::vector<int> marked = teamsMarkedBy(mark, teams);
    return std::find(marked.begin(), marked.end(), team) != marked.end();
}

bool mayBeATeamsLine(const Cell& first, const League& teams)
{
    // A blank first cell: a blank abbreviation, or the blank first piece of
    // one holding ":" (":ER").
    if (markFormOf(first.text).plain.empty()) {
        for (std::size_t team = 0; team < teams.size(); ++team)
            if (teams.form(team).plain.empty() ||
                (!teams.pieces(team).empty() && teams.pieces(team).front().plain.empty()))
                return true;
        return false;
    }
    if (numberOf(first.text).hasDigits || !teamsMarkedBy(first.text, teams).empty())
        return true;
    for (std::size_t team = 0; team < teams.size(); ++team) {
        const std::vector<MarkForm>& pieces = teams.pieces(team);
        if (!pieces.empty() && holdsPiece(first, pieces.front()))
            return true;
    }
    return false;
}

Mark markAt(const std::vector<Cell>& cells, std::size_t from, const League& teams, int expected)
{
    const bool expecting = expected >= 0 && expected < static_cast<int>(teams.size());
    // An abbreviation holding ":" as its pieces, one cell each; another
    // team's only where a piece is not blank, for blank cells are no mark.
    const auto piecesAt = [&](int team) {
        const std::vector<MarkForm>& pieces = teams.pieces(static_cast<std::size_t>(team));
        if (pieces.empty() || from + pieces.size() > cells.size())
            return false;
        if (team != expected &&
            std::all_of(pieces.begin(), pieces.end(), [](const MarkForm& piece) { return piece.plain.empty(); }))
            return false;
        for (std::size_t piece = 0; piece < pieces.size(); ++piece)
            if (!holdsPiece(cells[from + piece], pieces[piece]))
                return false;
        return true;
    };
    const auto piecesMark = [&](int team) {
        return Mark{teams.pieces(static_cast<std::size_t>(team)).size(), team,
                    std::string(trimmed(teams.at(static_cast<std::size_t>(team)))),
                    teams.at(static_cast<std::size_t>(team))};
    };
    const std::string& text = cells.at(from).text;
    Mark mark{1, -1, shownForm(text), text};
    const bool blank = mark.text.empty() || markFormOf(text).plain.empty();
    const std::vector<int> marked = blank ? std::vector<int>{} : teamsMarkedBy(text, teams);
    // The expected team's own mark first, then any other team's.
    if (expecting) {
        if (piecesAt(expected))
            return piecesMark(expected);
        const bool itsOwn = blank ? teams.form(static_cast<std::size_t>(expected)).plain.empty()
                                  : std::find(marked.begin(), marked.end(), expected) != marked.end();
        if (itsOwn) {
            mark.team = expected;
            return mark;
        }
    }
    for (int team = 0; team < static_cast<int>(teams.size()); ++team)
        if (team != expected && piecesAt(team))
            return piecesMark(team);
    if (!marked.empty())
        mark.team = marked.front();
    return mark;
}

} // namespace lines::importing
