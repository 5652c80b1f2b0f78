// Dialects and rows: the ways the text may be cut, and the text cut into
// rows of cells in one of them. One definition of a line end serves every
// stage and every message; in lineexport's shape a team's abbreviation at
// the start of its row is one cell whatever bytes it holds.
#include "stages.h"

#include <algorithm>

namespace lines::importing {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), isSpace); }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

namespace {

// A CR that no LF follows, as one or as CR CR LF: a line end only in a
// file of CR lines.
bool holdsCrAlone(std::string_view text)
{
    for (std::size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at)) {
        if (text.substr(at, 2) == "\r\n")
            at += 2;
        else if (text.substr(at, 3) == "\r\r\n")
            at += 3;
        else
            return true;
    }
    return false;
}

} // namespace

std::size_t lineEndAt(std::string_view text, std::size_t at, char separator, bool opensACell, bool crAlone)
{
    const char c = text[at];
    if (c == '\n')
        return 1;
    if (c == '\r') {
        if (at + 1 < text.size() && text[at + 1] == '\n')
            return 2;
        if (at + 2 < text.size() && text[at + 1] == '\r' && text[at + 2] == '\n')
            return 3;
        return crAlone ? 1 : 0;
    }
    if (separator == ':' && opensACell && (c == '\f' || c == '\v'))
        return 1;
    return 0;
}

bool Row::blank() const
{
    return std::all_of(cells.begin(), cells.end(), [](const Cell& cell) { return isBlank(cell.text); });
}

namespace {

// The forms in which a team's abbreviation that holds a byte the cutting
// would take for something else (a line end, a quote, a Ctrl-Z, the
// separator) stands at
// the start of its row: its bytes, each LF written as CR LF (lineexport on
// Windows), and each of these without NUL bytes (a spreadsheet drops them).
// The cell then holds the abbreviation as TEAMS.DB does.
struct ProtectedForm {
    std::string bytes; // as the file holds them
    std::string abbreviation; // as TEAMS.DB holds it
};

std::vector<ProtectedForm> protectedForms(const League& teams, char separator)
{
    std::vector<ProtectedForm> forms;
    std::string abbreviationOfForm;
    // A form of the separator and white space alone (",\0\0" without its
    // NULs) is no mark: a padded empty row starts so.
    const auto add = [&forms, &abbreviationOfForm, separator](std::string form) {
        const bool emptyCells =
            form.find(separator) != std::string::npos &&
            std::all_of(form.begin(), form.end(), [separator](char c) { return c == separator || isSpace(c); });
        if (!emptyCells && std::none_of(forms.begin(), forms.end(),
                                        [&form](const ProtectedForm& known) { return known.bytes == form; }))
            forms.push_back({std::move(form), abbreviationOfForm});
    };
    for (const std::string& abbreviation : teams) {
        // (A ":" in a ":" file needs none: its pieces are cells of their own.)
        const bool cutByIt = std::any_of(abbreviation.begin(), abbreviation.end(), [separator](char c) {
            return c == '\n' || c == '\r' || c == quote || c == endOfFile ||
                   (separator == ':' ? c == '\f' || c == '\v' : c == separator);
        });
        if (!cutByIt)
            continue;
        abbreviationOfForm = abbreviation;
        std::string textMode;
        for (char c : abbreviation)
            textMode += c == '\n' ? std::string("\r\n") : std::string(1, c);
        for (std::string form : {abbreviation, textMode}) {
            add(form);
            form.erase(std::remove(form.begin(), form.end(), '\0'), form.end());
            add(form);
        }
    }
    // The longest first, so that a form is never taken for a shorter one it starts with.
    std::sort(forms.begin(), forms.end(),
              [](const ProtectedForm& a, const ProtectedForm& b) { return a.bytes.size() > b.bytes.size(); });
    return forms;
}

} // namespace

std::vector<Dialect> dialectsOf(std::string_view text, const League& teams)
{
    const bool lineFeeds = text.find('\n') != std::string_view::npos;
    const bool crAlone = holdsCrAlone(text);
    std::vector<Dialect> dialects;
    const auto admit = [&](char separator, bool abbreviationsWhole) {
        if (lineFeeds || !crAlone)
            dialects.push_back({separator, false, abbreviationsWhole});
        if (crAlone)
            dialects.push_back({separator, true, abbreviationsWhole});
    };
    for (char separator : separators) {
        if (text.find(separator) == std::string_view::npos)
            continue;
        // Abbreviations whole first: lineexport's own shape.
        const std::vector<ProtectedForm> forms = protectedForms(teams, separator);
        if (std::any_of(forms.begin(), forms.end(), [&](const ProtectedForm& form) {
                return text.find(form.bytes + separator) != std::string_view::npos;
            }))
            admit(separator, true);
        admit(separator, false);
    }
    if (dialects.empty())
        admit(separators.front(), false);
    return dialects;
}

namespace {

class RowCutter {
public:
    RowCutter(std::string_view text, const Dialect& dialect, const League& teams)
        : text_(text), separator_(dialect.separator), teams_(teams),
          forms_(dialect.abbreviationsWhole ? protectedForms(teams, separator_) : std::vector<ProtectedForm>{}),
          crAlone_(dialect.crAloneEndsLines)
    {
    }

    std::vector<Row> rows()
    {
        std::vector<Row> rows;
        while (at_ < text_.size() && (text_[at_] != endOfFile || protectedFormHere())) {
            rows.push_back(row());
            if (ended_)
                break;
        }
        return rows;
    }

private:
    // One row from `at_`, up to its line end (passed over) or the end of the text.
    Row row()
    {
        Row row;
        row.line = line_;
        if (const ProtectedForm* form = protectedFormHere(); form && !quotedAbbreviationBeyond(*form)) {
            row.cells.push_back({form->abbreviation, line_, 0, false});
            countLineEnds(form->bytes);
            at_ += form->bytes.size() + 1; // and its separator
        }
        bool notesRow = false; // no team's line, as its first cell tells
        for (;;) {
            Cell cell{{}, line_, row.cells.size(), false};
            readQuoted(cell);
            const std::size_t start = at_;
            std::size_t lineEnd = 0;
            // A form feed or a vertical tab in place of a line end comes after a
            // team's values, anywhere in a row of notes, at the start of a row
            // (a blank line), or before a team's abbreviation that holds a line
            // end (a row short of a value); one that opens a value's cell is
            // white space in it.
            if (row.cells.size() == 1)
                notesRow = !mayBeATeamsLine(row.cells.front(), teams_);
            const bool mayEndHere =
                !cell.quoted && (row.cells.empty() || row.cells.size() >= 1 + valuesPerLine || notesRow);
            while (at_ < text_.size() && text_[at_] != separator_ && text_[at_] != endOfFile) {
                const bool opensTheCell = at_ == start && !cell.quoted;
                const bool beforeAnAbbreviation =
                    opensTheCell && (text_[at_] == '\f' || text_[at_] == '\v') && protectedFormAt(at_ + 1);
                lineEnd =
                    lineEndAt(text_, at_, separator_, opensTheCell && (mayEndHere || beforeAnAbbreviation), crAlone_);
                if (lineEnd > 0)
                    break;
                cell.text += text_[at_++];
            }
            row.cells.push_back(std::move(cell));
            if (at_ < text_.size() && text_[at_] == separator_) {
                ++at_;
                continue;
            }
            const Cell& last = row.cells.back();
            row.endsWithSeparator = row.cells.size() > 1 && isBlank(last.text) && !last.quoted;
            if (at_ >= text_.size() || text_[at_] == endOfFile) {
                ended_ = true;
                return row;
            }
            // A CR followed by a team's abbreviation that begins with LF (or
            // CR LF) ends the row alone: what follows it is the abbreviation's.
            for (std::size_t shorter = 1; shorter < lineEnd; ++shorter)
                if (protectedFormAt(at_ + shorter)) {
                    lineEnd = shorter;
                    break;
                }
            at_ += lineEnd;
            ++line_;
            return row;
        }
    }

    const ProtectedForm* protectedFormHere() const { return protectedFormAt(at_); }

    // A quoted cell at `at_` that holds a team's abbreviation and ends past
    // `form`'s bytes: a spreadsheet's quoting of that abbreviation, whose
    // first bytes are another team's abbreviation (`" ` before `" <TAB>I"`).
    bool quotedAbbreviationBeyond(const ProtectedForm& form) const
    {
        if (text_[at_] != quote)
            return false;
        std::string inner;
        for (std::size_t at = at_ + 1; at < text_.size(); ++at) {
            if (text_[at] != quote) {
                inner += text_[at];
                continue;
            }
            if (at + 1 < text_.size() && text_[at + 1] == quote) {
                inner += quote;
                ++at;
                continue;
            }
            const bool endsTheCell = at + 1 >= text_.size() || text_[at + 1] == separator_ ||
                                     lineEndAt(text_, at + 1, separator_, false, crAlone_) > 0;
            return endsTheCell && at + 1 > at_ + form.bytes.size() &&
                   std::any_of(forms_.begin(), forms_.end(),
                               [&inner](const ProtectedForm& other) { return other.bytes == inner; });
        }
        return false;
    }

    const ProtectedForm* protectedFormAt(std::size_t at) const
    {
        for (const ProtectedForm& form : forms_) {
            const std::size_t end = at + form.bytes.size();
            if (end < text_.size() && text_.substr(at, form.bytes.size()) == form.bytes && text_[end] == separator_)
                return &form;
        }
        return nullptr;
    }

    // A quoted cell from its opening quote to its closing one, where one
    // follows; after it the cell goes on bare to its end, as a spreadsheet
    // reads it. A quote that no closing one follows is an ordinary character.
    void readQuoted(Cell& cell)
    {
        if (at_ >= text_.size() || text_[at_] != quote || at_ > unclosedQuote_)
            return;
        std::string inner;
        std::size_t lines = 0;
        for (std::size_t at = at_ + 1; at < text_.size();) {
            if (text_[at] == quote) {
                if (at + 1 < text_.size() && text_[at + 1] == quote) {
                    inner += quote;
                    at += 2;
                    continue;
                }
                cell.text = std::move(inner);
                cell.quoted = true;
                at_ = at + 1;
                line_ += lines;
                return;
            }
            if (const std::size_t end = lineEndAt(text_, at, separator_, false, crAlone_)) {
                inner.append(text_.substr(at, end));
                ++lines;
                at += end;
                continue;
            }
            inner += text_[at++];
        }
        // Every later quote in the text stands before the end too: none opens a cell.
        unclosedQuote_ = at_;
    }

    void countLineEnds(std::string_view bytes)
    {
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t end = lineEndAt(bytes, at, separator_, false, crAlone_);
            line_ += end > 0;
            at += std::max<std::size_t>(end, 1);
        }
    }

    std::string_view text_;
    char separator_;
    const League& teams_;
    std::vector<ProtectedForm> forms_;
    bool crAlone_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    bool ended_ = false;
    std::size_t unclosedQuote_ = std::string_view::npos;
};

} // namespace

std::vector<Row> cutRows(std::string_view text, const Dialect& dialect, const League& teams)
{
    return RowCutter(text, dialect, teams).rows();
}

} // namespace lines::importing
