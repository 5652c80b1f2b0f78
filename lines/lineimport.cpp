// lineimport: reads the lines text format from importlines.txt into the lines
// blocks of TEAMS.DB, writes TEAMS.DB back and waits for the operator.
#include "lines/linesformat.h"
#include "lines/linesprogram.h"
#include "leaguedb/problems.h"
#include "cli/programguard.h"
#include "leaguedb/teamdb.h"
#include "lines/backups.h"

#include "fileio/filestream.h"
#include "fileio/inplacewrite.h"
#include "fileio/inputfile.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <istream>
#include <iterator>
#include <sstream>
#include <vector>
#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <iostream>
#include <string>

namespace {

constexpr const char* importName = "importlines.txt";

// The lines file an import reads: importlines.txt, or a text file dropped
// on the program (or named on its command line), which every message names.
struct LinesFile {
    std::filesystem::path path = importName;
    std::string name = importName;
    bool given = false;
};

LinesFile linesFileOf(const cli::Options& options)
{
    if (!options.linesFile)
        return {};
    return {*options.linesFile, options.linesFileName, true};
}
constexpr std::size_t warningsShown = 10;
constexpr std::size_t changesShown = 20;

// Where importlines.txt is missing: a file beside it that the operator most
// likely meant, named otherwise (the first by name where there are more).
// Told after the problem line's text; nothing otherwise.
std::string misnamedLinesFile(bool importFileNotFound)
{
    if (!importFileNotFound)
        return "";
    const auto lowered = [](std::string name) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return name;
    };
    std::vector<std::string> doubled;
    std::vector<std::string> spreadsheets;
    std::vector<std::string> others;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(".", error), end; !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        if (!entry->is_regular_file(ignored))
            continue;
        const std::string name = entry->path().filename().string();
        const std::string lower = lowered(name);
        // The ending twice: what Explorer, which hides endings, makes of a copy renamed "importlines.txt".
        if (lower == "importlines.txt.txt" || lower == "exportlines.txt.txt")
            doubled.push_back(name);
        else if (lower.rfind("importlines.", 0) == 0 &&
                 (lower.ends_with(".ods") || lower.ends_with(".xlsx") || lower.ends_with(".xls")))
            spreadsheets.push_back(name);
        // Another ending (a spreadsheet's text save, importlines.csv), none, or other capitals.
        else if ((lower == "importlines" || lower.rfind("importlines.", 0) == 0) && name != "importlines.txt")
            others.push_back(name);
    }
    for (auto* names : {&doubled, &spreadsheets, &others})
        std::sort(names->begin(), names->end());
    constexpr std::string_view typeOnly =
        "rename it so that its name is importlines.txt: where Explorer hides the ending .txt, type only importlines";
    if (!doubled.empty())
        return ". " + doubled.front() + " stands beside it: its name has the ending .txt twice (Explorer hides " +
               "endings); " + std::string(typeOnly);
    if (!spreadsheets.empty())
        return ". " + spreadsheets.front() + " stands beside it, a spreadsheet's own file, which lineimport does " +
               "not read: save the sheet as text (CSV) with the name importlines.txt";
    if (!others.empty())
        return ". " + others.front() + " stands beside it: " +
               (fileio::onWindows
                    ? "drop it on lineimport, or rename it so that its name is importlines.txt"
                    : "give it to lineimport (lineimport " + others.front() + "), or rename it importlines.txt");
    return "";
}

// The whole of importlines.txt, byte for byte: the reading itself takes CR
// LF for a line end and a Ctrl-Z for the end, as Windows' text mode does,
// but never inside a team's abbreviation. Nothing, with one problem line,
// when it cannot be read.
std::optional<std::string> readImportText(const LinesFile& file, fileio::Reporter& reporter)
{
    fileio::InputContent input = fileio::readInputFile(file.path, fileio::ContentMode::binary);
    if (!input.content)
        reporter.problem(file.name, input.why + "; TEAMS.DB was left unchanged" +
                                        misnamedLinesFile(input.notFound && !file.given));
    return std::move(input.content);
}

// Every field, or nothing: a lines block byte is only written from a field
// that was read, and a text whose values would land elsewhere than the
// operator sees them is refused. What looks like a slip is told, unless the
// run is to be quiet.
std::optional<lines::LinesReading> readImportFile(const LinesFile& file, const leaguedb::FileBuffer& teams, bool quiet,
                                                  fileio::Reporter& reporter)
{
    const auto text = readImportText(file, reporter);
    if (!text)
        return std::nullopt;
    lines::LinesReading fields = lines::readLinesText(*text, lines::leagueLinesOf(teams));
    if (!fields.fault.empty()) {
        reporter.problem(file.name, fields.fault + "; TEAMS.DB was left unchanged");
        return std::nullopt;
    }
    if (!quiet) {
        for (std::size_t at = 0; at < std::min(fields.warnings.size(), warningsShown); ++at)
            reporter.warning(file.name, fields.warnings[at]);
        if (fields.warnings.size() > warningsShown)
            reporter.warning(file.name, "and " + std::to_string(fields.warnings.size() - warningsShown) + " more");
    }
    return fields;
}

// An import that changes nothing, where exportlines.txt was edited (it is
// not what lineexport writes for TEAMS.DB or for a backup kept): the
// operator most likely edited the wrong file.
void hintEditedExport(lines::HeldTeams& held, const leaguedb::FileBuffer& teams, fileio::Reporter& reporter)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file("exportlines.txt", ignored))
        return;
    const auto text = fileio::readInputFile("exportlines.txt", fileio::ContentMode::binary).content;
    if (!text)
        return;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
    if (!held.history.holdsExportOf(bytes, teams.bytes))
        reporter.warning("exportlines.txt",
                         "was changed after the last export: edit importlines.txt, the file lineimport reads");
}

// After a real import: how many values of how many teams changed, the first
// changes, and where the TEAMS.DB they replaced was kept.
void summarizeImport(const LinesFile& file, const leaguedb::FileBuffer& before, const leaguedb::FileBuffer& after,
                     const std::filesystem::path& keptAs, fileio::Reporter& reporter)
{
    // A lines file of the operator's choosing is named; importlines.txt goes without saying.
    const std::string from = file.given ? file.name + ": " : "";
    const std::vector<lines::ValueChange> changes = lines::linesChanges(before, after);
    if (changes.empty()) {
        reporter.summary(from + "No team's lines changed.\n");
        return;
    }
    std::size_t teams = 0;
    for (std::size_t at = 0; at < changes.size(); ++at)
        teams += at == 0 || changes[at].team != changes[at - 1].team;
    std::ostringstream text;
    text << from << (changes.size() == 1 ? "1 value" : std::to_string(changes.size()) + " values") << " of "
         << (teams == 1 ? "1 team" : std::to_string(teams) + " teams") << " changed";
    if (!keptAs.empty())
        text << "; the TEAMS.DB they replaced is kept as " << fileio::shownPath(keptAs);
    text << ":\n";
    lines::writeChanges(changes, before, text, "  ", changesShown);
    reporter.summary(text.str());
}

// How many changes a preview lists: on a console as many as the import's
// summary, so that its first and last lines stay in sight; to a file or a
// pipe every one.
std::size_t previewLimit() { return fileio::isConsole(stdout) ? changesShown : std::string::npos; }

// The first line of a preview, before anything else it prints.
void announcePreview(std::string_view what, std::ostream& console)
{
    console << "Preview of " << what << ": nothing is written." << std::endl;
}

// The backup a real run would keep, as the preview's last line names it.
std::string wouldKeep(const lines::PlannedBackup& planned)
{
    if (planned.reused.empty())
        return fileio::shownPath(planned.name);
    return fileio::shownPath(planned.name) + " (" + fileio::shownPath(planned.reused) +
           ", which holds the same bytes, renamed)";
}

// Imports under the lock of TEAMS.DB, which is let go before the wait; the
// file it replaces is kept in the folder of backups first. A dry run takes no
// lock, makes the checks the import would make before it writes, writes
// nothing and prints what the import would change.
bool importLines(fileio::Reporter& reporter, const cli::Options& options)
{
    const LinesFile file = linesFileOf(options);
    if (options.dryRun)
        announcePreview(file.given ? "the import of " + file.name + " (-n)" : std::string("the import (-n)"),
                        reporter.console());
    auto held = lines::loadTeamsForLines(reporter, options.dryRun ? lines::Locking::none : lines::Locking::take);
    if (!held)
        return false;
    // A torn TEAMS.DB is put back first (--undo), never built on.
    if (held->stopped.found == leaguedb::StoppedWrite::Found::torn) {
        leaguedb::reportTornTeams(held->stopped, reporter);
        return false;
    }
    const auto fields = readImportFile(file, held->teams, options.quiet, reporter);
    if (!fields)
        return false;
    const leaguedb::FileBuffer loaded(held->teams.bytes);
    lines::storeLines(*fields, held->teams);
    if (options.dryRun) {
        lines::PlannedBackup planned;
        if (!lines::checkWriteBack(*held, loaded, lines::Backup::keep, reporter, &planned))
            return false;
        std::ostream& console = reporter.console();
        lines::writeLinesChanges(loaded, held->teams, console, previewLimit());
        if (held->teams.bytes == loaded.bytes && !options.quiet)
            hintEditedExport(*held, loaded, reporter);
        if (held->teams.bytes == loaded.bytes)
            console << "A real run would change nothing and keep no backup.\n";
        else
            console << "A real run would write these changes" << (file.given ? " of " + file.name : std::string())
                    << " into TEAMS.DB and keep the TEAMS.DB they replace as " << wouldKeep(planned) << ".\n";
        return true;
    }
    std::filesystem::path keptAs;
    if (!lines::putTeamsBack(*held, loaded, lines::Backup::keep, reporter, &keptAs))
        return false;
    if (!options.quiet)
        summarizeImport(file, loaded, held->teams, keptAs, reporter);
    if (!options.quiet && held->teams.bytes == loaded.bytes)
        hintEditedExport(*held, loaded, reporter);
    return true;
}

// What putting `restored` in the place of `current` changes (or, for a
// preview, would): the lines team by team, then how many other bytes of
// TEAMS.DB (the game's own data) differ. A TEAMS.DB shorter than the team
// records has no lines to compare: all 26 teams' come back.
enum class Tense { done, preview };
void describeRestore(const leaguedb::FileBuffer& current, const leaguedb::FileBuffer& restored, std::ostream& out,
                     Tense tense, std::size_t limit = std::string::npos)
{
    const bool preview = tense == Tense::preview;
    if (current.bytes.size() < leaguedb::teamsFileMinimumSize) {
        out << "TEAMS.DB is " << current.bytes.size() << (current.bytes.size() == 1 ? " byte" : " bytes")
            << " long, shorter than the team records: the backup " << (preview ? "would put" : "puts")
            << " back the lines of all " << leaguedb::teamCount << " teams and every other byte.\n";
        return;
    }
    const std::vector<lines::ValueChange> changes = lines::linesChanges(current, restored);
    if (changes.empty())
        out << (preview ? "No team's lines would change.\n" : "No team's lines changed.\n");
    lines::writeChanges(changes, current, out, "", limit);
    const std::size_t others = lines::otherBytesDiffering(current, restored);
    if (others == 0)
        out << "No other byte of TEAMS.DB differs.\n";
    else
        out << others << (others == 1 ? " other byte" : " other bytes")
            << " of TEAMS.DB (the game's own data, played games among them) "
            << (others == 1 ? "differs from the backup and goes" : "differ from the backup and go")
            << " back with it.\n";
}

// The newest whole backup that differs from TEAMS.DB, and its bytes: an
// undo cut short between its two renames, or a content kept twice, never
// holds it back. A damaged backup it passes over is named. Nothing, with one
// problem line, when there is none.
std::optional<std::pair<lines::BackupFile, lines::BackupContent>> newestThatDiffers(lines::HeldTeams& held,
                                                                                    fileio::Reporter& reporter)
{
    // A backup passed over could be the newest: going on could put back an older one.
    if (!held.history.readWhole(reporter))
        return std::nullopt;
    std::vector<lines::HistoryEntry>& backups = held.history.entries();
    for (lines::HistoryEntry& backup : backups) {
        const lines::BackupContent& content = held.history.contentOf(backup);
        if (content.unreadable()) {
            // It may be whole: going on would put back an older one than the operator wants.
            reporter.problem(fileio::shownPath(backup.file.path),
                             content.why + "; nothing was changed (lineimport --restore NUMBER puts back another)");
            return std::nullopt;
        }
        if (!content.whole()) {
            reporter.warning(fileio::shownPath(backup.file.path),
                             content.why + "; this damaged backup was passed over");
            continue;
        }
        if (!std::equal(content.bytes.begin(), content.bytes.end(), held.teams.bytes.begin(), held.teams.bytes.end()))
            return std::pair{backup.file, content};
    }
    reporter.problem(lines::backupFolder.string(),
                     backups.empty()
                         ? "holds no backup of TEAMS.DB to go back to; nothing was changed"
                         : "holds no whole backup that differs from TEAMS.DB to go back to; nothing was changed");
    return std::nullopt;
}

// The backup that the record of a torn in-place write names, and its bytes;
// nothing, with one problem line, where it is gone or damaged.
std::optional<std::pair<lines::BackupFile, lines::BackupContent>> backupOfTheTornWrite(lines::HeldTeams& held,
                                                                                       fileio::Reporter& reporter)
{
    const leaguedb::StoppedWrite& torn = held.stopped;
    if (lines::HistoryEntry* backup = held.history.named(std::filesystem::path(torn.backup).filename().string())) {
        const lines::BackupContent& content = held.history.contentOf(*backup);
        if (content.whole())
            return std::pair{backup->file, content};
        reporter.problem(fileio::shownPath(backup->file.path),
                         content.why + ", so the torn TEAMS.DB cannot be put back to it; nothing was changed "
                                       "(lineimport --restore NUMBER puts back another)");
        return std::nullopt;
    }
    if (!held.history.readWhole(reporter))
        return std::nullopt;
    reporter.problem("TEAMS.DB", "an in-place write of it stopped part way, and " + torn.backup +
                                     ", which held it as it was before, is not there; nothing was changed (lineimport "
                                     "--restore NUMBER puts back another)");
    return std::nullopt;
}

// The backup that --restore names: its number, or its file name in the
// folder of backups (no path, no link), and its bytes. Nothing, with one
// problem line, when there is no such backup or it cannot be read whole.
std::optional<std::pair<lines::BackupFile, lines::BackupContent>>
namedBackup(const cli::Argument& argument, lines::HeldTeams& held, fileio::Reporter& reporter)
{
    const std::string named = cli::argumentText(argument);
    const bool isNumber = !named.empty() && named.size() <= 15 &&
                          std::all_of(named.begin(), named.end(), [](char c) { return c >= '0' && c <= '9'; });
    lines::HistoryEntry* found = isNumber ? held.history.numbered(std::stoll(named)) : held.history.named(named);
    if (!found) {
        // In a folder read in part, it may be one passed over.
        if (!held.history.readWhole(reporter))
            return std::nullopt;
        if (isNumber)
            reporter.problem(lines::backupFolder.string(), "holds no backup numbered " + named +
                                                               " (it may have been removed as an old one; "
                                                               "lineimport --backups lists them); nothing was changed");
        else
            reporter.problem(named, "is no backup in the folder backups: --restore takes a backup's number or its "
                                    "file name there, as lineimport --backups lists them; nothing was changed");
        return std::nullopt;
    }
    const lines::BackupContent& content = held.history.contentOf(*found);
    const std::string shown = fileio::shownPath(found->file.path);
    // A damaged backup never takes the place of a whole TEAMS.DB: every
    // program would then refuse the league. Over one that is lost or damaged
    // itself, one too short is put back as asked.
    const bool teamsWhole = !held.missing && held.teams.bytes.size() >= leaguedb::teamsFileMinimumSize;
    if (!content.canReplace(teamsWhole)) {
        if (content.damage == lines::BackupContent::Damage::tooShort)
            reporter.problem(shown, content.why + ", and TEAMS.DB is whole, so it is not put back in its place; to put "
                                                  "it back all the same, close the game and copy it over TEAMS.DB by "
                                                  "hand; nothing was changed");
        else
            reporter.problem(shown, content.why + "; nothing was changed");
        return std::nullopt;
    }
    if (!content.whole())
        reporter.warning(shown, content.why + "; it is put back as you asked");
    return std::pair{found->file, content};
}

// Puts back a backup (the newest that differs from TEAMS.DB, or the one
// named) through the same write-back as an import, keeping the TEAMS.DB it
// replaces as a backup first, so that an undo can be undone. A dry run says
// what it would put back and changes nothing.
bool putBackupBack(fileio::Reporter& reporter, const cli::Options& options)
{
    const bool dryRun = options.dryRun;
    if (dryRun)
        announcePreview(options.restore ? "the restore (--restore -n)" : "the undo (--undo -n)", reporter.console());
    auto held = lines::loadTeamsForLines(reporter, dryRun ? lines::Locking::none : lines::Locking::take,
                                         lines::Accept::lostOrShort);
    if (!held)
        return false;
    // A torn TEAMS.DB: the undo puts back the backup its write's record names
    // (never the torn file), which is kept aside under no backup's name.
    const bool torn = held->stopped.found == leaguedb::StoppedWrite::Found::torn;
    auto chosen = options.restore ? namedBackup(*options.restore, *held, reporter)
                  : torn          ? backupOfTheTornWrite(*held, reporter)
                                  : newestThatDiffers(*held, reporter);
    if (!chosen)
        return false;
    if (torn)
        reporter.notice("TEAMS.DB", "an in-place write of it stopped part way, so some of its teams' lines are new "
                                    "and others old; it is kept aside, and " +
                                        fileio::shownPath(chosen->first.path) + " is put back");
    const lines::Backup keep = torn ? lines::Backup::asideAsTorn : lines::Backup::keep;
    const std::filesystem::path newest = chosen->first.path;
    const leaguedb::FileBuffer current(held->teams.bytes);
    held->teams.bytes.assign(chosen->second.bytes.begin(), chosen->second.bytes.end());
    std::ostream& console = reporter.console();
    if (dryRun) {
        lines::PlannedBackup planned;
        if (!lines::checkWriteBack(*held, current, keep, reporter, &planned))
            return false;
        console << "Would put back " << fileio::shownPath(newest) << ":\n";
        if (held->missing)
            console << "There is no TEAMS.DB: the backup would become TEAMS.DB.\n";
        else
            describeRestore(current, held->teams, console, Tense::preview, previewLimit());
        console << "A real run would put back " << fileio::shownPath(newest);
        if (held->missing)
            console << " as a new TEAMS.DB; there is none to keep.\n";
        else if (held->teams.bytes == current.bytes)
            console << "; TEAMS.DB holds the same bytes already, so nothing would change.\n";
        else
            console << " and keep the TEAMS.DB it replaces as " << wouldKeep(planned) << ".\n";
        return true;
    }
    std::filesystem::path keptAs;
    if (!lines::putTeamsBack(*held, current, keep, reporter, &keptAs))
        return false;
    // The torn file is kept aside and its backup in place: the record has told all it had to.
    if (const std::error_code error = torn ? fileio::removeInPlaceRecord("TEAMS.DB") : std::error_code())
        reporter.problem(fileio::shownPath(fileio::inPlaceRecordOf("TEAMS.DB")),
                         "could not be removed: " + fileio::reasonText(error));
    console << "Put back " << fileio::shownPath(newest);
    if (!keptAs.empty())
        console << "; the TEAMS.DB it replaced is kept as " << fileio::shownPath(keptAs);
    console << ":\n";
    if (held->missing)
        console << "There was no TEAMS.DB: the backup is TEAMS.DB now.\n";
    else
        describeRestore(current, held->teams, console, Tense::done);
    return true;
}

// How a backup differs from TEAMS.DB now: the values of how many teams, and
// the other bytes.
std::string differenceFrom(const lines::HeldTeams& held, const lines::BackupContent& backup)
{
    if (!backup.whole())
        return "damaged: " + backup.why;
    if (held.missing)
        return "whole (there is no TEAMS.DB to compare it with)";
    const leaguedb::FileBuffer& teams = held.teams;
    const leaguedb::FileBuffer kept(backup.bytes);
    const std::vector<lines::ValueChange> changes = lines::linesChanges(teams, kept);
    std::size_t teamsChanged = 0;
    for (std::size_t at = 0; at < changes.size(); ++at)
        teamsChanged += at == 0 || changes[at].team != changes[at - 1].team;
    const std::size_t others = lines::otherBytesDiffering(teams, kept);
    if (changes.empty() && others == 0)
        return "the same as TEAMS.DB";
    const std::string values =
        changes.empty() ? std::string("no value")
                        : std::to_string(changes.size()) + (changes.size() == 1 ? " value of " : " values of ") +
                              std::to_string(teamsChanged) + (teamsChanged == 1 ? " team" : " teams");
    const std::string other = others == 0 ? std::string("no other byte")
                                          : std::to_string(others) + (others == 1 ? " other byte" : " other bytes");
    return values + " and " + other + " differ";
}

// Lists the backups newest first: number, name, time, and how each differs
// from TEAMS.DB now.
bool listTheBackups(fileio::Reporter& reporter)
{
    auto held = lines::loadTeamsForLines(reporter, lines::Locking::none, lines::Accept::lostOrShort);
    if (!held)
        return false;
    if (held->stopped.found == leaguedb::StoppedWrite::Found::torn)
        leaguedb::reportTornTeams(held->stopped, reporter);
    std::ostream& console = reporter.console();
    // A folder read in part (its problem line says so) may hold backups still: those read are listed.
    const bool whole = held->history.readWhole(reporter);
    std::vector<lines::HistoryEntry>& backups = held->history.entries();
    if (backups.empty() && whole) {
        console << "No backup of TEAMS.DB in the folder backups.\n";
        return true;
    }
    console << "Backups of TEAMS.DB in the folder backups, newest first, and how each differs from TEAMS.DB:\n";
    for (lines::HistoryEntry& entry : backups) {
        const lines::BackupFile& backup = entry.file;
        const lines::BackupContent& content = held->history.contentOf(entry);
        // The name's date and time, as people write them: 2026-12-17 01:16:54.
        const auto twoDigits = [](long long part) { return (part < 10 ? "0" : "") + std::to_string(part); };
        const std::string when = std::to_string(backup.date / 10000) + "-" + twoDigits(backup.date / 100 % 100) + "-" +
                                 twoDigits(backup.date % 100) + " " + twoDigits(backup.time / 10000) + ":" +
                                 twoDigits(backup.time / 100 % 100) + ":" + twoDigits(backup.time % 100);
        const std::string number = backup.numbered ? std::to_string(backup.number) : "-";
        console << std::string(number.size() < 6 ? 6 - number.size() : 0, ' ') << number << "  "
                << backup.path.filename().string() << "  " << when << "  " << differenceFrom(*held, content) << '\n';
        if (content.unreadable())
            reporter.problem(fileio::shownPath(backup.path), content.why);
    }
    console << "lineimport --restore NUMBER puts one back (one without a number: by its name);\n"
               "lineimport --undo puts back the newest that differs.\n";
    return true;
}

constexpr std::string_view usage = R"(Usage: lineimport [-n] [-q] [-C FOLDER] [FILE]
       lineimport --undo [-n] [-C FOLDER]
       lineimport --restore NUMBER [-n] [-C FOLDER]
       lineimport --backups [-C FOLDER]
Writes the lines of importlines.txt (or of FILE) into TEAMS.DB.

In the game's data folder it reads TEAMS.DB and importlines.txt (the format
of exportlines.txt: one line a team, its abbreviation, then its values 1 to
48, each followed by ":"), writes the new TEAMS.DB, tells on standard error
what changed, and waits for Enter.

The file is read as a sheet of cells, whoever wrote it: rows end at a line
end, cells at ":", or at ",", ";" or a tab in a spreadsheet's save. To edit
in a spreadsheet: open exportlines.txt there with ":" as the separator,
edit, save it as CSV or text (":", ",", ";" or a tab, quotes or not, a
header row of the value numbers 1 to 48 or not), and copy it to
importlines.txt. Notes after a line's values (with a word in them), empty
cells and rows, wrapped or joined lines, a row of totals and anything after
the last line are fine; "12,00" is read as 12.

It refuses, naming the first wrong line and why, a file whose values would
land on another team or value number than in the sheet: a value lost or
added (a cell inserted or deleted, a number after value 48); a column
inserted among the values or before the abbreviations; cells shifted up or
down; a moved line (one that carries another team's abbreviation while
that team's own line does not: a line pasted twice, lines moved, swapped or
sorted); another league's lines; a file that ends too soon; a UTF-16
("Unicode") file. It warns about what looks like a slip and stores what the
file says: a value with no number (0 is stored), text after a value's
digits, a number outside 0 to 255 (the byte it becomes), a line copied to
another team's place (marked with that team's abbreviation), lines after
the 26th.

Backups: an import that changes TEAMS.DB first keeps the TEAMS.DB it
replaces in the folder "backups" beside it, as TEAMS-NNNN-YYYYMMDD-HHMMSS.DB:
a number one higher than any backup's there (it orders them; no clock does),
then the time of the import. A content is kept once: a backup that holds it
already becomes the newest. The 10 newest whole backups are kept; an import
that changes nothing keeps none. One backups folder serves one league (two
leagues sharing one through links mix their histories). "lineimport
--backups" lists them. To go back, run "lineimport --undo" (it goes back
and forth between the last two states; --restore NUMBER goes further), or,
with the game closed, copy a backup over TEAMS.DB by hand (on Windows copy
it: a rename fails while TEAMS.DB is there).

)";

// After the option lines, which come from the one table of options.
constexpr std::string_view usageEnd = R"(
Exit status: 0 when the lines were imported or the backup put back (or,
with -n, could be), warnings or not; 1 when a file was missing, damaged or
in use, there was no backup, or TEAMS.DB or its backup could not be written
(standard error says which); 2 for a command line it does not understand.
)";

// The run of the mode the options chose.
bool runMode(fileio::Reporter& reporter, const cli::Options& options)
{
    switch (options.mode) {
    case cli::Mode::backups:
        return listTheBackups(reporter);
    case cli::Mode::undo:
    case cli::Mode::restore:
        return putBackupBack(reporter, options);
    case cli::Mode::work:
    case cli::Mode::table:
        break;
    }
    return importLines(reporter, options);
}

} // namespace

LEAGUE_PROGRAM_MAIN
{
    const cli::ProgramDescription program{.program = cli::Program::lineimport,
                                          .usage = usage,
                                          .usageEnd = usageEnd,
                                          .waitsAtItsEnd = true,
                                          .readsALinesFile = true};
    return cli::runProgram(program, cli::argumentsOf(argumentCount, argumentValues), [](const cli::Options& options) {
        fileio::Reporter reporter("lineimport", std::cout, std::cerr);
        const bool imported = runMode(reporter, options);
        return imported && !reporter.failed() ? 0 : 1;
    });
}
