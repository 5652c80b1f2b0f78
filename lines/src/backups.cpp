#include "lines/backups.h"

#include "lines/linesformat.h"

#include "fileio/inputfile.h"
#include "fileio/system.h"
#include "fileio/replacement.h"
#include "leaguedb/teamdb.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string_view>
#include <system_error>
#include <tuple>

namespace lines {

namespace {

constexpr std::string_view backupPrefix = "TEAMS-";
constexpr std::string_view backupSuffix = ".DB";
constexpr std::size_t numberDigits = 4; // at the least
constexpr std::size_t dateDigits = 8;
constexpr std::size_t timeDigits = 6;
constexpr std::size_t longestNumber = 15;

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long long numberOf(std::string_view digits)
{
    long long number = 0;
    for (char digit : digits)
        number = number * 10 + (digit - '0');
    return number;
}

// The name's groups of digits between "TEAMS-" and ".DB", split at "-";
// nothing when anything else stands there.
std::optional<std::vector<std::string_view>> digitGroups(std::string_view name)
{
    if (name.size() < backupPrefix.size() + backupSuffix.size() ||
        name.substr(0, backupPrefix.size()) != backupPrefix ||
        name.substr(name.size() - backupSuffix.size()) != backupSuffix)
        return std::nullopt;
    std::string_view rest = name.substr(backupPrefix.size(), name.size() - backupPrefix.size() - backupSuffix.size());
    std::vector<std::string_view> groups;
    for (std::size_t dash = rest.find('-'); dash != std::string_view::npos; dash = rest.find('-')) {
        groups.push_back(rest.substr(0, dash));
        rest.remove_prefix(dash + 1);
    }
    groups.push_back(rest);
    if (!std::all_of(groups.begin(), groups.end(), allDigits))
        return std::nullopt;
    return groups;
}

// TEAMS-NNNN-YYYYMMDD-HHMMSS.DB (N at least 4 digits), or the older
// TEAMS-YYYYMMDD-HHMMSS.DB and TEAMS-YYYYMMDD-HHMMSS-N.DB (N from 2, no
// leading zero); nothing for any other name.
std::optional<BackupFile> backupOfName(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    const auto groups = digitGroups(name);
    if (!groups)
        return std::nullopt;
    BackupFile backup;
    backup.path = path;
    const auto& g = *groups;
    if (g.size() == 3 && g[0].size() >= numberDigits && g[0].size() <= longestNumber && g[1].size() == dateDigits &&
        g[2].size() == timeDigits) {
        backup.numbered = true;
        backup.number = numberOf(g[0]);
        backup.date = numberOf(g[1]);
        backup.time = numberOf(g[2]);
        return backup;
    }
    if (g.size() < 2 || g.size() > 3 || g[0].size() != dateDigits || g[1].size() != timeDigits)
        return std::nullopt;
    backup.date = numberOf(g[0]);
    backup.time = numberOf(g[1]);
    if (g.size() == 3) {
        if (g[2].front() == '0' || g[2].size() > 9 || numberOf(g[2]) < 2)
            return std::nullopt;
        backup.count = numberOf(g[2]);
    }
    return backup;
}

bool newerFirst(const BackupFile& a, const BackupFile& b)
{
    return std::tie(a.numbered, a.number, a.date, a.time, a.count) >
           std::tie(b.numbered, b.number, b.date, b.time, b.count);
}

} // namespace

bool isBackupName(const std::filesystem::path& path) { return backupOfName(path).has_value(); }

std::string backupNotKept(const std::string& why)
{
    return "the backup of TEAMS.DB could not be kept, so nothing was changed: " + why;
}

namespace {

// Calls `each` with every entry of the folder of backups (a missing folder
// has none); why the folder could not be read whole, or nothing. A backup
// passed over without a word could be the one wanted: the callers say so.
std::error_code forEachEntry(const std::function<void(const std::filesystem::directory_entry&)>& each)
{
    std::error_code error;
    std::filesystem::directory_iterator entry(backupFolder, error);
    for (const std::filesystem::directory_iterator end; !error && entry != end; entry.increment(error))
        each(*entry);
    // No folder, or a file in its place (which the folder's own check names), holds no backup.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return {};
    return error;
}

} // namespace

std::vector<BackupFile> listBackups(fileio::Reporter& reporter)
{
    std::vector<BackupFile> backups;
    const std::error_code unread = forEachEntry([&](const std::filesystem::directory_entry& entry) {
        auto backup = backupOfName(entry.path());
        if (!backup)
            return;
        std::error_code error;
        const auto status = entry.symlink_status(error);
        if (error && reporter.firstTime("looked at " + entry.path().string()))
            reporter.problem(fileio::shownPath(entry.path()),
                             "could not be looked at, so it was passed over: " + fileio::reasonText(error));
        if (std::filesystem::is_regular_file(status))
            backups.push_back(*backup);
    });
    if (unread && reporter.firstTime("the folder of backups could not be read"))
        reporter.problem(backupFolder.string(), "could not be read whole, so a backup in it may have been passed "
                                                "over: " +
                                                    fileio::reasonText(unread));
    std::sort(backups.begin(), backups.end(), newerFirst);
    return backups;
}

std::filesystem::path backupName(long long number, std::time_t now)
{
    const std::tm local = fileio::localTime(now);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string digits = std::to_string(number);
    if (digits.size() < numberDigits)
        digits.insert(0, numberDigits - digits.size(), '0');
    return backupFolder / (std::string(backupPrefix) + digits + "-" + stamp + std::string(backupSuffix));
}

std::filesystem::path tornTeamsName(std::time_t now, int attempt)
{
    const std::tm local = fileio::localTime(now);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return backupFolder /
           ("torn-TEAMS-" + std::string(stamp) + (attempt > 0 ? "-" + std::to_string(attempt + 1) : "") + ".DB");
}

std::optional<long long> nextBackupNumber(fileio::Reporter& reporter)
{
    long long highest = 0;
    const std::error_code unread = forEachEntry([&](const std::filesystem::directory_entry& entry) {
        if (const auto backup = backupOfName(entry.path()); backup && backup->numbered)
            highest = std::max(highest, backup->number);
    });
    // A number below one passed over would put the new backup among the old.
    if (unread) {
        reporter.problem(backupFolder.string(),
                         backupNotKept("the folder could not be read whole, so the new backup's number is not known: " +
                                       fileio::reasonText(unread)));
        return std::nullopt;
    }
    return highest + 1;
}

BackupContent readBackup(const std::filesystem::path& path)
{
    BackupContent content;
    const fileio::InputContent read = fileio::readInputFile(path, fileio::ContentMode::binary);
    if (!read.content) {
        // The listing saw a regular file: one that the open or the read finds otherwise could not be looked at.
        content.damage = read.why;
        content.unreadable = true;
        return content;
    }
    const std::string& bytes = *read.content;
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        content.damage = "is too large to be a TEAMS.DB";
        return content;
    }
    content.bytes.assign(bytes.begin(), bytes.end());
    if (content.bytes.size() < leaguedb::teamsFileMinimumSize)
        content.damage = "is " + std::to_string(content.bytes.size()) +
                         (content.bytes.size() == 1 ? " byte" : " bytes") + " long; the " +
                         std::to_string(leaguedb::teamCount) + " team records need " +
                         std::to_string(leaguedb::teamsFileMinimumSize);
    return content;
}

bool prepareBackupFolder(FolderUse use, fileio::Reporter& reporter, std::string (*notKept)(const std::string& why))
{
    const auto backupNotKept = notKept;
    const std::string folder = backupFolder.string();
    std::error_code error;
    // A link to a folder (the backups kept on another disk) is followed; a
    // file, or a link that leads to no folder, stands in the way.
    const auto standing = std::filesystem::symlink_status(backupFolder, error);
    const bool isLink = std::filesystem::is_symlink(standing);
    if (std::filesystem::exists(standing) &&
        !std::filesystem::is_directory(std::filesystem::status(backupFolder, error))) {
        reporter.problem(folder, backupNotKept(std::string(isLink ? "a link that leads to no folder" : "a file") +
                                               " stands where the folder of backups goes"));
        return false;
    }
    if (!std::filesystem::exists(standing)) {
        if (use == FolderUse::check) {
            if (const std::error_code refused = fileio::checkCanCreateIn(backupFolder.parent_path())) {
                reporter.problem(folder, backupNotKept("the folder cannot be made: " + fileio::reasonText(refused)));
                return false;
            }
            return true;
        }
        std::filesystem::create_directory(backupFolder, error);
        if (error) {
            reporter.problem(folder, backupNotKept("the folder cannot be made: " + fileio::reasonText(error)));
            return false;
        }
        // The new folder's name lasts a power cut only once the folder that holds it is flushed.
        if (const std::error_code flushed = fileio::flushFolder(
                backupFolder.parent_path().empty() ? std::filesystem::path(".") : backupFolder.parent_path())) {
            reporter.problem(
                folder, backupNotKept("the new folder could not be flushed to disk: " + fileio::reasonText(flushed)));
            return false;
        }
        return true;
    }
    if (const std::error_code refused = fileio::checkCanCreateIn(backupFolder)) {
        reporter.problem(folder, backupNotKept(fileio::reasonText(refused)));
        return false;
    }
    return true;
}

bool checkNoBackupIsTeams(const fileio::FileIdentity& teams, fileio::Reporter& reporter)
{
    // Every name of the pattern, links followed: a link there to TEAMS.DB is TEAMS.DB too.
    bool isTeams = false;
    const std::error_code unread = forEachEntry([&](const std::filesystem::directory_entry& entry) {
        if (isTeams || !isBackupName(entry.path()))
            return;
        if (const auto identity = fileio::identityOf(entry.path()); identity && identity->sameFile(teams)) {
            reporter.problem(fileio::shownPath(entry.path()), "is the same file as TEAMS.DB; nothing was written");
            isTeams = true;
        }
    });
    if (unread && !isTeams) {
        reporter.problem(backupFolder.string(),
                         backupNotKept("the folder could not be read whole, so whether a backup in it is TEAMS.DB "
                                       "itself is not known: " +
                                       fileio::reasonText(unread)));
        return false;
    }
    return !isTeams;
}

std::optional<std::filesystem::path> backupHolding(std::span<const std::uint8_t> bytes, fileio::Reporter& reporter)
{
    for (const BackupFile& backup : listBackups(reporter)) {
        const BackupContent content = readBackup(backup.path);
        if (content.unreadable && reporter.firstTime("read " + backup.path.string()))
            reporter.problem(fileio::shownPath(backup.path), "could not be read, so whether it holds the same bytes is "
                                                             "not known and they are kept again: " +
                                                                 content.damage);
        if (content.damage.empty() &&
            std::equal(content.bytes.begin(), content.bytes.end(), bytes.begin(), bytes.end()))
            return backup.path;
    }
    return std::nullopt;
}

void removeOldBackups(const std::filesystem::path& kept, fileio::Reporter& reporter)
{
    std::size_t whole = 0;
    for (const BackupFile& backup : listBackups(reporter)) {
        if (backup.path != kept) {
            // A damaged backup is never removed, nor one that could not be read to tell.
            const BackupContent content = readBackup(backup.path);
            if (content.unreadable && reporter.firstTime("read " + backup.path.string()))
                reporter.problem(fileio::shownPath(backup.path),
                                 "could not be read, so it was not removed: " + content.damage);
            if (!content.damage.empty())
                continue;
        }
        if (++whole <= backupsKept || backup.path == kept)
            continue;
        std::error_code error;
        std::filesystem::remove(backup.path, error);
        if (error)
            reporter.problem(backup.path.string(), "an old backup could not be removed: " + fileio::reasonText(error));
        else
            reporter.notice(fileio::shownPath(backup.path),
                            "was removed, the oldest backup of TEAMS.DB, to keep the ten newest");
    }
}

namespace {

// What lineexport writes for a TEAMS.DB content, with LF line ends and with CR LF.
std::pair<std::string, std::string> exportsOf(std::span<const std::uint8_t> teams)
{
    std::ostringstream text;
    lines::writeLinesText(leaguedb::FileBuffer(teams), text);
    std::string crlf;
    for (char c : text.str())
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return {text.str(), crlf};
}

bool isExportOf(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> teams)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto [lf, crlf] = exportsOf(teams);
    return text == lf || text == crlf;
}

} // namespace

bool isUneditedExport(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> teams,
                      fileio::Reporter& reporter)
{
    if (isExportOf(bytes, teams))
        return true;
    for (const BackupFile& backup : listBackups(reporter)) {
        const BackupContent content = readBackup(backup.path);
        if (content.damage.empty() && isExportOf(bytes, content.bytes))
            return true;
    }
    return false;
}

namespace {

std::string editedExportNotKept(const std::string& why)
{
    return "the edited exportlines.txt could not be kept, so it was left as it is and no export was written: " + why;
}

// The kept copies of edited exports beyond the ten newest (by number) are
// removed, each named: no copy is lost without a word.
template <class NumberOf> void removeOldCopies(const NumberOf& numberOfCopy, fileio::Reporter& reporter)
{
    std::vector<std::pair<long long, std::filesystem::path>> copies;
    forEachEntry([&](const std::filesystem::directory_entry& entry) {
        std::error_code error;
        if (const auto number = numberOfCopy(entry.path().filename().string()); number && entry.is_regular_file(error))
            copies.emplace_back(*number, entry.path());
    });
    std::sort(copies.begin(), copies.end(), std::greater<>());
    for (std::size_t at = backupsKept; at < copies.size(); ++at) {
        std::error_code error;
        std::filesystem::remove(copies[at].second, error);
        if (error)
            reporter.problem(fileio::shownPath(copies[at].second),
                             "an old copy of an edited export could not be removed: " + fileio::reasonText(error));
        else
            reporter.notice(fileio::shownPath(copies[at].second),
                            "was removed, the oldest kept copy of an edited exportlines.txt, to keep the ten newest");
    }
}

} // namespace

std::optional<std::filesystem::path> keepEditedExport(std::span<const std::uint8_t> bytes,
                                                      const std::filesystem::path& original, fileio::Reporter& reporter)
{
    if (!prepareBackupFolder(FolderUse::make, reporter, editedExportNotKept))
        return std::nullopt;
    // exportlines-NNNN-YYYYMMDD-HHMMSS.txt: numbered, as the backups of TEAMS.DB are, one higher than any before.
    constexpr std::string_view prefix = "exportlines-";
    const auto numberOfCopy = [&](const std::string& name) -> std::optional<long long> {
        const std::size_t dash = name.find('-', prefix.size());
        if (name.rfind(prefix, 0) != 0 || dash == std::string::npos || dash - prefix.size() > longestNumber ||
            name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0 ||
            !allDigits(std::string_view(name).substr(prefix.size(), dash - prefix.size())))
            return std::nullopt;
        return numberOf(std::string_view(name).substr(prefix.size(), dash - prefix.size()));
    };
    // What a run that ended outright left of its copy goes first.
    fileio::removeLeftoversIn(backupFolder, [&](const std::filesystem::path& target) {
        return numberOfCopy(target.filename().string()).has_value();
    });
    long long highest = 0;
    std::optional<std::filesystem::path> same;
    const std::error_code unread = forEachEntry([&](const std::filesystem::directory_entry& entry) {
        const auto number = numberOfCopy(entry.path().filename().string());
        if (!number)
            return;
        highest = std::max(highest, *number);
        // A copy kept already (by a run that ended before its export) is not kept twice.
        const BackupContent content = readBackup(entry.path());
        if (!same && content.unreadable == false &&
            std::equal(content.bytes.begin(), content.bytes.end(), bytes.begin(), bytes.end()))
            same = entry.path();
    });
    if (unread) {
        reporter.problem(backupFolder.string(),
                         editedExportNotKept("the folder could not be read whole, so the copy's number is not known: " +
                                             fileio::reasonText(unread)));
        return std::nullopt;
    }
    if (same)
        return same;
    const std::time_t now = std::time(nullptr);
    const auto nameFor = [&](int attempt) {
        const std::string name = backupName(highest + 1 + attempt, now).filename().string();
        return backupFolder /
               (std::string(prefix) +
                name.substr(backupPrefix.size(), name.size() - backupPrefix.size() - backupSuffix.size()) + ".txt");
    };
    const fileio::WholeFileWritten copy =
        fileio::writeWholeFile(nameFor(0), bytes, {.accessOf = original, .newName = nameFor});
    if (!copy.written) {
        reporter.problem(backupFolder.string(), editedExportNotKept(fileio::reasonText(copy.error)));
        return std::nullopt;
    }
    if (copy.error)
        reporter.problem(fileio::shownPath(copy.name),
                         "was kept, but its folder could not be flushed to disk: " + fileio::reasonText(copy.error));
    removeOldCopies(numberOfCopy, reporter);
    return copy.name;
}

} // namespace lines
