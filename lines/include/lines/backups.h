#pragma once

// The backups of TEAMS.DB: before an import or an undo changes TEAMS.DB, the
// file it replaces is kept in the folder "backups" beside TEAMS.DB, as
// "TEAMS-NNNN-YYYYMMDD-HHMMSS.DB": a number one higher than any backup's in
// the folder (4 digits, more once it outgrows them), then the local time for
// people to read. The number orders them, never a clock: newest is highest.
// Backups of the older form "TEAMS-YYYYMMDD-HHMMSS.DB" (with "-2", "-3"...)
// count as older than every numbered one, among themselves by name. A content
// is kept once: a backup equal to one already kept makes that one the newest
// instead. The 10 newest whole backups are kept; nothing else in that folder,
// and nothing beside TEAMS.DB, is ever written, renamed or removed.

#include "fileio/fileidentity.h"
#include "fileio/reporter.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lines {

inline const std::filesystem::path backupFolder = "backups";
inline constexpr std::size_t backupsKept = 10;

// True for a file name of either backup form.
bool isBackupName(const std::filesystem::path& path);

// A backup of TEAMS.DB in the folder, by its name.
struct BackupFile {
    std::filesystem::path path;
    bool numbered = false; // of the form TEAMS-NNNN-YYYYMMDD-HHMMSS.DB
    long long number = 0; // its number, when it is numbered
    // From the name: date and time, then (older form) the count after them (1 for none).
    long long date = 0;
    long long time = 0;
    long long count = 1;
};

// The regular files of a backup name in the folder (looked at without
// following links), newest first: the numbered ones by number, then those
// of the older form by name. Empty when there is no folder.
// A folder or an entry that cannot be read gives one problem line.
std::vector<BackupFile> listBackups(fileio::Reporter& reporter);

// The name of the backup numbered `number`, made at `now`.
std::filesystem::path backupName(long long number, std::time_t now);

// Where a torn TEAMS.DB that a way back replaced is kept aside (at `now`, the
// `attempt`-th name tried): "torn-TEAMS-YYYYMMDD-HHMMSS[-N].DB", no backup's
// name, so never counted, put back or removed.
std::filesystem::path tornTeamsName(std::time_t now, int attempt);

// The number a new backup takes: one higher than that of any name of the
// numbered form in the folder, whatever stands there. Nothing, with one
// problem line, when the folder cannot be read whole.
std::optional<long long> nextBackupNumber(fileio::Reporter& reporter);

// A backup's bytes, or why it is damaged: it cannot be read whole, or it is
// shorter than the 26 team records. A damaged backup is never put back by
// --undo and never counted among the 10 kept.
struct BackupContent {
    std::vector<std::uint8_t> bytes;
    std::string damage; // empty for a whole backup
    bool unreadable = false; // the system refused to open or read it: it may be whole
};
BackupContent readBackup(const std::filesystem::path& path);

bool checkNoBackupIsTeams(const fileio::FileIdentity& teams, fileio::Reporter& reporter);

// The one-line reason a backup cannot be kept, with "nothing was changed".
std::string backupNotKept(const std::string& why);

// Whether a backup can be kept: "backups" is a folder (made when first
// needed; a file or a link in its place refuses) and new files can be made in
// it (or, before it is made, in the data folder). False, with one problem
// line, when not. FolderUse::make makes a missing folder; FolderUse::check (a
// preview) makes nothing.
enum class FolderUse { check, make };
bool prepareBackupFolder(FolderUse use, fileio::Reporter& reporter,
                         std::string (*notKept)(const std::string& why) = backupNotKept);

// Whether an exportlines.txt holds exactly what lineexport writes for
// TEAMS.DB as it is now (`teams`), or for one of the whole backups kept (an
// export made before an import or an undo changed TEAMS.DB), with either
// line end: an export nobody edited since. No file time decides it.
bool isUneditedExport(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> teams,
                      fileio::Reporter& reporter);

// Keeps an exportlines.txt that the operator edited, before an export
// replaces it, in the folder of backups as exportlines-NNNN-YYYYMMDD-HHMMSS.txt
// (numbered as the backups of TEAMS.DB are, among its own kind; a content is
// kept once), with the owner, group and permissions of `original`, the file
// it keeps: its name, or nothing with one problem line. Beyond the ten
// newest copies the oldest are removed, each named in a notice.
std::optional<std::filesystem::path> keepEditedExport(std::span<const std::uint8_t> bytes,
                                                      const std::filesystem::path& original,
                                                      fileio::Reporter& reporter);

// The newest whole backup that holds exactly `bytes`, if any: keeping them
// again makes that one the newest instead of writing a second copy.
// A backup that cannot be read gives one problem line.
std::optional<std::filesystem::path> backupHolding(std::span<const std::uint8_t> bytes, fileio::Reporter& reporter);

// Removes the whole backups beyond the 10 newest; never `kept` (the one this
// run just kept) and never a damaged one. One problem line for a backup that
// could not be removed; a notice naming each one removed.
void removeOldBackups(const std::filesystem::path& kept, fileio::Reporter& reporter);

} // namespace lines
