#include "lines/backups.h"

#include "fileio/replacement.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <tuple>

namespace lines {

namespace {

constexpr std::string_view backupPrefix = "TEAMS-";
constexpr std::string_view backupSuffix = ".DB";
constexpr std::size_t dateDigits = 8;
constexpr std::size_t timeDigits = 6;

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

// TEAMS-YYYYMMDD-HHMMSS.DB or TEAMS-YYYYMMDD-HHMMSS-N.DB (N from 2, no
// leading zero); nothing for any other name.
std::optional<BackupFile> backupOfName(const std::filesystem::path& path)
{
    const std::string name = path.filename().string();
    std::string_view rest = name;
    if (rest.size() < backupPrefix.size() + dateDigits + 1 + timeDigits + backupSuffix.size() ||
        rest.substr(0, backupPrefix.size()) != backupPrefix || rest.substr(rest.size() - backupSuffix.size()) != backupSuffix)
        return std::nullopt;
    rest = rest.substr(backupPrefix.size(), rest.size() - backupPrefix.size() - backupSuffix.size());
    const std::string_view date = rest.substr(0, dateDigits);
    if (!allDigits(date) || rest.substr(dateDigits, 1) != "-")
        return std::nullopt;
    rest = rest.substr(dateDigits + 1);
    const std::string_view time = rest.substr(0, timeDigits);
    if (time.size() != timeDigits || !allDigits(time))
        return std::nullopt;
    rest = rest.substr(timeDigits);
    BackupFile backup;
    backup.path = path;
    backup.date = numberOf(date);
    backup.time = numberOf(time);
    if (!rest.empty()) {
        const std::string_view count = rest.substr(1);
        if (rest.front() != '-' || !allDigits(count) || count.front() == '0' || count.size() > 9 ||
            numberOf(count) < 2)
            return std::nullopt;
        backup.count = numberOf(count);
    }
    return backup;
}

bool newerFirst(const BackupFile& a, const BackupFile& b)
{
    return std::tie(a.written, a.date, a.time, a.count) > std::tie(b.written, b.date, b.time, b.count);
}

} // namespace

bool isBackupName(const std::filesystem::path& path) { return backupOfName(path).has_value(); }

std::string backupNotKept(const std::string& why)
{
    return "the backup of TEAMS.DB could not be kept, so nothing was changed: " + why;
}

std::vector<BackupFile> listBackups()
{
    std::vector<BackupFile> backups;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(backupFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        auto backup = backupOfName(entry->path());
        std::error_code ignored;
        if (!backup || !std::filesystem::is_regular_file(entry->symlink_status(ignored)))
            continue;
        backup->written = std::filesystem::last_write_time(entry->path(), ignored);
        backups.push_back(*backup);
    }
    std::sort(backups.begin(), backups.end(), newerFirst);
    return backups;
}

std::filesystem::path newBackupName(std::time_t now)
{
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int count = 1;; ++count) {
        const std::string name = std::string(backupPrefix) + stamp +
                                 (count == 1 ? std::string() : "-" + std::to_string(count)) + std::string(backupSuffix);
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::symlink_status(backupFolder / name, ignored)))
            return backupFolder / name;
    }
}

bool prepareBackupFolder(FolderUse use, fileio::Reporter& reporter)
{
    const std::string folder = backupFolder.string();
    std::error_code error;
    // A link to a folder (the backups kept on another disk) is followed; a
    // file, or a link that leads to no folder, stands in the way.
    const auto standing = std::filesystem::symlink_status(backupFolder, error);
    const bool isLink = std::filesystem::is_symlink(standing);
    if (std::filesystem::exists(standing) && !std::filesystem::is_directory(std::filesystem::status(backupFolder, error))) {
        reporter.problem(folder, backupNotKept(std::string(isLink ? "a link that leads to no folder" : "a file") +
                                               " stands where the folder of backups goes"));
        return false;
    }
    if (!std::filesystem::exists(standing)) {
        if (use == FolderUse::check) {
            if (const std::error_code refused = fileio::checkCanCreateIn(backupFolder.parent_path())) {
                reporter.problem(folder, backupNotKept("the folder cannot be made: " + refused.message()));
                return false;
            }
            return true;
        }
        std::filesystem::create_directory(backupFolder, error);
        if (error) {
            reporter.problem(folder, backupNotKept("the folder cannot be made: " + error.message()));
            return false;
        }
        return true;
    }
    if (const std::error_code refused = fileio::checkCanCreateIn(backupFolder)) {
        reporter.problem(folder, backupNotKept(refused.message()));
        return false;
    }
    return true;
}

bool checkNoBackupIsTeams(const fileio::FileIdentity& teams, fileio::Reporter& reporter)
{
    // Every name of the pattern, links followed: a link there to TEAMS.DB is TEAMS.DB too.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(backupFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!isBackupName(entry->path()))
            continue;
        if (const auto identity = fileio::identityOf(entry->path()); identity && identity->sameFile(teams)) {
            reporter.problem(entry->path().generic_string(), "is the same file as TEAMS.DB; nothing was written");
            return false;
        }
    }
    return true;
}

void removeOldBackups(fileio::Reporter& reporter)
{
    const std::vector<BackupFile> backups = listBackups();
    for (std::size_t index = backupsKept; index < backups.size(); ++index) {
        std::error_code error;
        std::filesystem::remove(backups[index].path, error);
        if (error)
            reporter.problem(backups[index].path.string(), "an old backup could not be removed: " + error.message());
    }
}

} // namespace lines
