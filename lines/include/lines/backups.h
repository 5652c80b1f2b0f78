#pragma once

// The backups of TEAMS.DB: before an import or an undo changes TEAMS.DB, the
// file it replaces is kept in the folder "backups" beside TEAMS.DB, as
// "TEAMS-NNNN-YYYYMMDD-HHMMSS.DB": a number one higher than any backup's in
// the folder (4 digits, more once it outgrows them), then the local time for
// people to read. The number orders them, never a clock: newest is highest.
// Backups of the older form "TEAMS-YYYYMMDD-HHMMSS.DB" (with "-2", "-3"...)
// count as older than every numbered one, among themselves by name. A content
// is kept once: a backup equal to one already kept makes that one the newest
// instead. The 10 newest whole backups are kept. Beside them lineexport keeps
// the copies of edited exports, "exportlines-NNNN-YYYYMMDD-HHMMSS.txt",
// numbered among their own kind, the 10 newest kept. Nothing else in that
// folder is ever written, renamed or removed, and of the files beside
// TEAMS.DB only those the programs make (their temporary files, the record
// "TEAMS.DB.writing" of a write in place, the exports and reports).
//
// A run reads the folder once, as its History: one listing, at the first
// question (under the lock where the run takes one), and each backup's bytes
// at most once, when first needed. Every question a run asks of the backups
// is answered from it, and what the run itself keeps, renames and removes is
// written into it as it goes.

#include "fileio/fileidentity.h"
#include "fileio/replacement.h"
#include "fileio/reporter.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace lines {

inline const std::filesystem::path backupFolder = "backups";
inline constexpr std::size_t backupsKept = 10;

// True for a file name of either backup form.
bool isBackupName(const std::filesystem::path& path);

// The name of the backup numbered `number`, made at `now`.
std::filesystem::path backupName(long long number, std::time_t now);

// Where a torn TEAMS.DB that a way back replaced is kept aside (at `now`, the
// `attempt`-th name tried): "torn-TEAMS-YYYYMMDD-HHMMSS[-N].DB", no backup's
// name, so never counted, put back or removed.
std::filesystem::path tornTeamsName(std::time_t now, int attempt);

// The one-line reason a backup cannot be kept, with "nothing was changed".
std::string backupNotKept(const std::string& why);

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

// A backup's bytes, or why it is damaged. The history's one rule: a whole
// backup holds at least the 26 team records and was read whole; one the
// system refused to read may be whole all the same; one too short was read
// and is the operator's still. Only a whole one is put back by --undo, or
// counted among the 10 kept, or taken as holding a content.
struct BackupContent {
    enum class Damage { none, unreadable, tooLarge, tooShort };
    std::vector<std::uint8_t> bytes;
    Damage damage = Damage::none;
    std::string why; // what is wrong with it, for a damaged one
    bool whole() const { return damage == Damage::none; }
    bool unreadable() const { return damage == Damage::unreadable; }
    // Whether it may take TEAMS.DB's place: a whole one always; one too short
    // only where TEAMS.DB is lost or damaged itself, as the operator asks.
    bool canReplace(bool teamsWhole) const { return whole() || (damage == Damage::tooShort && !teamsWhole); }
};

// One backup in the history, its content read when first asked for.
struct HistoryEntry {
    BackupFile file;
    std::optional<BackupContent> content;
};

// A kept copy of an edited exportlines.txt, by its number.
struct KeptCopy {
    std::filesystem::path path;
    long long number = 0;
    std::optional<std::string> bytes; // read when first asked for; nothing where it could not be read
    bool read = false;
};

class History {
public:
    History() = default;

    // Whether the folder was read whole: every entry listed and each of a
    // backup's name looked at. False with one problem line (the folder's, or
    // the first backup's that could not be looked at) the first time: a
    // backup passed over could be the one a run needs, so no run goes on from
    // a part.
    bool readWhole(fileio::Reporter& reporter);
    // The backups read, whole or not (what --backups lists of a folder read in part).
    std::vector<HistoryEntry>& entries();
    // A backup's content, read once a run.
    const BackupContent& contentOf(HistoryEntry& entry);

    // The number a new backup takes: one higher than that of any name of the
    // numbered form in the folder, whatever stands there.
    long long nextNumber();
    // The newest whole backup that holds exactly `bytes`. A backup that
    // cannot be read is named: its bytes are kept again.
    HistoryEntry* holding(std::span<const std::uint8_t> bytes, fileio::Reporter& reporter);
    // A name of the backup pattern (links followed: a link there to TEAMS.DB
    // is TEAMS.DB too) that is the file `teams`.
    std::optional<std::filesystem::path> sameFileAs(const fileio::FileIdentity& teams);
    // The backup of that number, or of that file name in the folder.
    HistoryEntry* numbered(long long number);
    HistoryEntry* named(const std::string& fileName);
    // Whether an exportlines.txt holds exactly what lineexport writes for
    // TEAMS.DB as it is now (`teams`), or for one of the whole backups kept
    // (an export made before an import or an undo changed TEAMS.DB), with
    // either line end: an export nobody edited since. No file time decides it.
    bool holdsExportOf(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> teams);
    // The kept copies of edited exports, newest first, and the number the
    // next one takes.
    std::vector<KeptCopy>& keptCopies();
    long long nextCopyNumber();
    // A kept copy's bytes, read once a run; nothing where it cannot be read.
    const std::optional<std::string>& bytesOf(KeptCopy& copy);
    // The temporary files that killed runs left of backups, and of kept copies.
    const std::vector<std::filesystem::path>& leftovers();
    const std::vector<std::filesystem::path>& copyLeftovers();

    // What the run itself did: a backup kept under a new name (a new one, or
    // `from` renamed), a kept copy made, a file removed.
    void kept(const std::filesystem::path& from, const BackupFile& now, std::span<const std::uint8_t> bytes);
    void keptCopy(const std::filesystem::path& path, long long number, std::string bytes);
    void removed(const std::filesystem::path& path);

private:
    void list();

    bool listed_ = false;
    std::error_code unread_;
    std::optional<std::pair<std::filesystem::path, std::error_code>> passedOver_; // the first entry not looked at
    std::vector<HistoryEntry> entries_;
    // The highest number of any name of the numbered form, and every name of
    // the pattern, whatever stands there.
    long long highestNumber_ = 0;
    std::vector<std::filesystem::path> patternNames_;
    std::vector<KeptCopy> copies_;
    long long highestCopy_ = 0;
    std::vector<std::filesystem::path> leftovers_;
    std::vector<std::filesystem::path> copyLeftovers_;
};

// Whether a backup can be kept: "backups" is a folder (made when first
// needed; a file or a link in its place refuses) and new files can be made in
// it (or, before it is made, in the data folder). False, with one problem
// line, when not. FolderUse::make makes a missing folder; FolderUse::check (a
// preview) makes nothing.
enum class FolderUse { check, make };
bool prepareBackupFolder(FolderUse use, fileio::Reporter& reporter,
                         std::string (*notKept)(const std::string& why) = backupNotKept);

// How the TEAMS.DB being replaced is kept: written whole to a new backup,
// or, where a backup holds the same bytes already, by making that one the
// newest. Either way it takes the next number and the time of the run, in a
// rename that never replaces a file (a name taken meanwhile: the next). A
// torn TEAMS.DB is kept aside instead, under no backup's name.
struct KeptBackup {
    std::optional<fileio::FileReplacement> written; // the new backup written whole, before its commit
    std::filesystem::path reused; // the backup that holds the same bytes
    long long number = 1;
    std::time_t now = 0;
    bool torn = false;
    std::filesystem::path kept; // its name once kept
    std::filesystem::path nameFor(int attempt) const;
};

// Prepares the backup of `asLoaded` (TEAMS.DB as it was loaded, its access
// that of `teamsName`): its number, and the one that holds its bytes already
// or (with writing on) a new one written whole and flushed, not yet given its
// name. False, with one problem line, when it cannot be kept.
bool prepareBackup(History& history, std::span<const std::uint8_t> asLoaded, const std::filesystem::path& teamsName,
                   KeptBackup& backup, bool on, fileio::Reporter& reporter);
// Gives the backup its place: a new one its name, a reused one its new name.
bool commitBackup(History& history, KeptBackup& backup, std::span<const std::uint8_t> asLoaded,
                  fileio::Reporter& reporter);
// Removes the whole backups beyond the 10 newest; never `kept` (the one this
// run just kept) and never a damaged one. One problem line for a backup that
// could not be removed; a notice naming each one removed.
void removeOldBackups(History& history, const std::filesystem::path& kept, fileio::Reporter& reporter);

// Keeps an exportlines.txt that the operator edited, before an export
// replaces it, in the folder of backups as exportlines-NNNN-YYYYMMDD-HHMMSS.txt
// (numbered as the backups of TEAMS.DB are, among its own kind; a content is
// kept once), with the owner, group and permissions of `original`, the file
// it keeps: its name, or nothing with one problem line. Beyond the ten
// newest copies the oldest are removed, each named in a notice.
std::optional<std::filesystem::path> keepEditedExport(History& history, std::span<const std::uint8_t> bytes,
                                                      const std::filesystem::path& original,
                                                      fileio::Reporter& reporter);

} // namespace lines
