#pragma once

// The backups of TEAMS.DB: before an import or an undo changes TEAMS.DB, the
// file it replaces is kept in the folder "backups" beside TEAMS.DB, as
// "TEAMS-YYYYMMDD-HHMMSS.DB" from the local time (with "-2", "-3"... when that
// name is taken). The 10 newest of that name pattern are kept. Nothing else in
// that folder, and nothing beside TEAMS.DB, is ever written, renamed or
// removed.

#include "fileio/fileidentity.h"
#include "fileio/reporter.h"

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lines {

inline const std::filesystem::path backupFolder = "backups";
inline constexpr std::size_t backupsKept = 10;

// True for a file name of the backup pattern.
bool isBackupName(const std::filesystem::path& path);

// A backup of TEAMS.DB in the folder, by its name.
struct BackupFile {
    std::filesystem::path path;
    std::filesystem::file_time_type written;
    // From the name: date and time, then the count after them (1 for none).
    long long date = 0;
    long long time = 0;
    long long count = 1;
};

// The regular files of the backup name pattern in the folder (looked at
// without following links), newest first: by the time they were written, and
// by their names where that is the same. Empty when there is no folder.
std::vector<BackupFile> listBackups();

// The name of a new backup made at `now`: the first of
// TEAMS-YYYYMMDD-HHMMSS.DB, TEAMS-YYYYMMDD-HHMMSS-2.DB, ... that nothing takes.
std::filesystem::path newBackupName(std::time_t now);

// True when no backup that stands in the folder is TEAMS.DB itself (through
// a link, or a hard link): an import would replace it, and it would be
// removed once it is old. Else one problem line.
bool checkNoBackupIsTeams(const fileio::FileIdentity& teams, fileio::Reporter& reporter);

// Whether a backup can be kept: "backups" is a folder (made when first
// needed; a file or a link in its place refuses) and new files can be made in
// it (or, before it is made, in the data folder). False, with one problem
// line, when not. FolderUse::make makes a missing folder; FolderUse::check (a
// preview) makes nothing.
enum class FolderUse { check, make };
bool prepareBackupFolder(FolderUse use, fileio::Reporter& reporter);

// Removes the backups beyond the 10 newest. One problem line for a backup
// that could not be removed.
void removeOldBackups(fileio::Reporter& reporter);

// The one-line reason a backup cannot be kept, with "nothing was changed".
std::string backupNotKept(const std::string& why);

} // namespace lines
