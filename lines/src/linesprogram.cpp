#include "lines/linesprogram.h"

#include "fileio/inplacewrite.h"
#include "fileio/inputfile.h"
#include "fileio/replacement.h"
#include "fileio/textoutput.h"
#include "leaguedb/problems.h"
#include "leaguedb/teamdb.h"
#include "lines/backups.h"
#include "fileio/teststep.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace lines {

namespace {

// Long enough for the other lines program to finish a write-back; a wait
// that lasts a second is told.
constexpr std::chrono::seconds lockPatience{5};
constexpr std::chrono::milliseconds lockWaitSpoken{1000};

constexpr const char* teamsName = "TEAMS.DB";
constexpr const char* writeFailureLine = "Could not open TEAMS.DB for writing";
constexpr const char* writeSuccessLine = "TEAMS.DB opened successfully for writing";
constexpr const char* changedByAnother =
    "was changed by another program while this one ran; it was left as that program wrote it";
constexpr const char* lastLookFailed = "could not be looked at again just before the write, so nothing was changed: ";
constexpr const char* inUse = "is in use by another program; close the game and run again; nothing was changed";

// True when TEAMS.DB on disk is still the file that was loaded: the same file,
// untouched since (size, modification and change time), holding the bytes
// that were loaded. Otherwise one problem line says what the look found: a
// change by another program, or why TEAMS.DB could not be looked at.
bool stillAsLoaded(const fileio::FileIdentity& loaded, const leaguedb::FileBuffer& asLoaded, fileio::Reporter& reporter)
{
    const fileio::InputFile input = fileio::openInputFile(fileio::finalTarget(teamsName), fileio::ContentMode::binary);
    if (!input.stream && !input.notFound) {
        reporter.problem(teamsName, std::string(lastLookFailed) + fileio::whyNotOpened(input, "the game"));
        return false;
    }
    if (!input.stream || *input.identity != loaded || input.identity->size != asLoaded.bytes.size()) {
        reporter.problem(teamsName, changedByAnother);
        return false;
    }
    // Compared block by block: a large TEAMS.DB costs one more read, not a second copy in memory.
    std::array<std::uint8_t, 16384> block;
    auto expected = asLoaded.bytes.begin();
    for (std::size_t left = asLoaded.bytes.size(); left > 0;) {
        const std::size_t part = std::min(left, block.size());
        errno = 0;
        if (std::fread(block.data(), 1, part, input.stream.get()) != part) {
            if (std::ferror(input.stream.get()))
                reporter.problem(teamsName, std::string(lastLookFailed) +
                                                "cannot be read: " + fileio::reasonText(fileio::errnoOr(EIO)));
            else
                reporter.problem(teamsName, changedByAnother);
            return false;
        }
        if (!std::equal(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(part), expected)) {
            reporter.problem(teamsName, changedByAnother);
            return false;
        }
        expected += static_cast<std::ptrdiff_t>(part);
        left -= part;
    }
    return true;
}

// Why TEAMS.DB cannot be written as it stands, after the failure line.
void reportNotWritable(const std::error_code& refused, fileio::Reporter& reporter)
{
    reporter.problem(teamsName, fileio::isInUse(refused)
                                    ? std::string(inUse)
                                    : "may not be written, so nothing was changed: " + fileio::reasonText(refused));
}

void reportNoNewFile(const std::error_code& refused, fileio::Reporter& reporter)
{
    reporter.problem(teamsName, "no new file can be made in its folder, so it cannot be replaced safely; nothing was "
                                "changed: " +
                                    fileio::reasonText(refused));
}

// The way TEAMS.DB gets its new content: a new file that replaces it, or its
// own bytes written over where a new file would lose what it carries.
enum class Way { replace, inPlace };

// Opens the write-back with its status line: TEAMS.DB may be written, and
// its way: in place for a file of several names (a new file would lose the
// others), else a new file made beside it. Nothing, with the failure line
// and one problem line, when it cannot be written.
std::optional<Way> openWriteBack(const HeldTeams& held, fileio::FileReplacement& replacement,
                                 fileio::Reporter& reporter)
{
    if (const std::error_code refused = fileio::checkWritable(teamsName)) {
        reporter.statusLine(writeFailureLine);
        reportNotWritable(refused, reporter);
        return std::nullopt;
    }
    if (held.loaded.links > 1) {
        reporter.statusLine(writeSuccessLine);
        return Way::inPlace;
    }
    if (const std::error_code refused = replacement.create(fileio::ContentMode::binary)) {
        reporter.statusLine(writeFailureLine);
        reportNoNewFile(refused, reporter);
        return std::nullopt;
    }
    reporter.statusLine(writeSuccessLine);
    return Way::replace;
}

// Writes the new content whole into the new file made for it, gives it
// TEAMS.DB's access and flushes it to disk; Way::inPlace after all where the
// new file cannot keep TEAMS.DB's owner and group. Nothing, with one problem
// line, when a step fails.
std::optional<Way> writeNewContent(const HeldTeams& held, fileio::FileReplacement& replacement,
                                   fileio::Reporter& reporter)
{
    const fileio::WholeFileWritten filled = fileio::fillNewFile(replacement, held.teams.bytes, teamsName);
    const std::string leftAsItWas = "; the file was left as it was: ";
    const std::string reason = fileio::reasonText(filled.error);
    switch (filled.error ? filled.step : fileio::WriteStep::commit) {
    case fileio::WriteStep::write:
        reporter.problem(teamsName, "the new content could not be written" + leftAsItWas + reason);
        return std::nullopt;
    case fileio::WriteStep::keepAccess:
        reporter.problem(teamsName, "its permissions could not be given to the new content" + leftAsItWas + reason);
        return std::nullopt;
    case fileio::WriteStep::flush:
        reporter.problem(teamsName, "the new content could not be flushed to disk" + leftAsItWas + reason);
        return std::nullopt;
    case fileio::WriteStep::create:
    case fileio::WriteStep::commit:
    case fileio::WriteStep::flushFolder:
        break;
    }
    if (!filled.ownerAndGroupKept) {
        replacement.rollback();
        return Way::inPlace;
    }
    return Way::replace;
}

// Writes TEAMS.DB in place, its record beside it first (fileio/inplacewrite.h)
// where the content changes, so that a power cut part way is caught by the
// next run: the record names the backup that holds TEAMS.DB as it was.
bool writeTeamsInPlace(const HeldTeams& held, const leaguedb::FileBuffer& asLoaded, const KeptBackup* backup,
                       fileio::Reporter& reporter)
{
    const bool changes = held.teams.bytes != asLoaded.bytes;
    const std::string keptIn = backup ? fileio::shownPath(backup->kept) : std::string();
    if (changes) {
        if (const std::error_code error =
                fileio::recordInPlaceWrite(teamsName, keptIn, asLoaded.bytes, held.teams.bytes)) {
            reporter.problem(teamsName, "the record of its in-place write could not be written, so nothing was "
                                        "changed: " +
                                            fileio::reasonText(error));
            return false;
        }
        fileio::stopAtStep("in-place record written");
    }
    if (const std::error_code error = fileio::writeInPlace(teamsName, held.teams.bytes)) {
        reporter.problem(teamsName, "could not be written in place" +
                                        (backup ? "; " + keptIn + " holds it as it was: " : std::string(": ")) +
                                        fileio::reasonText(error));
        return false;
    }
    fileio::stopAtStep("written in place");
    if (!changes)
        return true;
    if (const std::error_code error = fileio::removeInPlaceRecord(teamsName)) {
        reporter.problem(fileio::shownPath(fileio::inPlaceRecordOf(teamsName)),
                         "TEAMS.DB was written in place, but the record of that write could not be removed: " +
                             fileio::reasonText(error));
        return false;
    }
    return true;
}

// Puts the new content in TEAMS.DB's place; the backup, if any, takes its
// place first.
bool commitWriteBack(HeldTeams& held, const leaguedb::FileBuffer& asLoaded, Way way,
                     fileio::FileReplacement& replacement, KeptBackup* backup, fileio::Reporter& reporter)
{
    if (backup && !commitBackup(held.history, *backup, asLoaded.bytes, reporter))
        return false;
    if (backup)
        fileio::stopAtStep("backup kept");
    if (way == Way::inPlace)
        return writeTeamsInPlace(held, asLoaded, backup, reporter);
    const fileio::Commit commit = replacement.commit();
    if (!commit.replaced) {
        reporter.problem(teamsName, fileio::isInUse(commit.error)
                                        ? std::string(inUse)
                                        : "could not be replaced; the file was left as it was: " +
                                              fileio::reasonText(commit.error));
        return false;
    }
    if (commit.error)
        reporter.problem(teamsName, "was replaced, but its folder could not be flushed to disk, so a power cut may "
                                    "still undo the change: " +
                                        fileio::reasonText(commit.error));
    return true;
}

} // namespace

std::optional<HeldTeams> loadTeamsForLines(fileio::Reporter& reporter, Locking locking, Accept accept)
{
    HeldTeams held;
    std::error_code unseen;
    if (accept == Accept::lostOrShort) {
        const auto standing = std::filesystem::symlink_status(teamsName, unseen);
        // A link whose file is lost stays a link: the backup is made where it points.
        const bool lostLink =
            std::filesystem::is_symlink(standing) &&
            std::filesystem::status(teamsName, unseen).type() == std::filesystem::file_type::not_found;
        // A folder that holds no file of the league and no backups is no data
        // folder at all: the load below says where the program ran.
        const bool dataFolder = leaguedb::holdsALeagueFile() ||
                                std::filesystem::exists(std::filesystem::symlink_status(backupFolder, unseen));
        if ((standing.type() == std::filesystem::file_type::not_found && dataFolder) || lostLink) {
            reporter.notice(teamsName,
                            lostLink ? "is a link to " +
                                           fileio::shownPath(std::filesystem::read_symlink(teamsName, unseen)) +
                                           ", which is not there; there is nothing to keep, and a backup put back is "
                                           "made there"
                                     : std::string("is not in the data folder; there is nothing to keep, and a backup "
                                                   "put back becomes TEAMS.DB"));
            held.missing = true;
            return held;
        }
    }
    // A missing TEAMS.DB is told by the load's own status line.
    const auto sayWhatItWaitsFor = [&reporter] {
        reporter.notice(teamsName, "waiting for another program that is updating TEAMS.DB...");
    };
    const auto locked = locking == Locking::take
                            ? held.lock.acquire(teamsName, lockPatience, lockWaitSpoken, sayWhatItWaitsFor)
                            : fileio::FileLock::Outcome::noFile;
    if (locked == fileio::FileLock::Outcome::heldElsewhere) {
        reporter.problem(teamsName, "another program is updating TEAMS.DB; close the other lines program, then run "
                                    "again; nothing was changed");
        return std::nullopt;
    }
    // A write of another run that stopped part way is judged under the lock, before anything is read.
    held.stopped = leaguedb::settleStoppedWriteOfTeams(
        reporter, locking == Locking::take ? leaguedb::Settle::act : leaguedb::Settle::look,
        locked == fileio::FileLock::Outcome::locked);
    if (held.stopped.found == leaguedb::StoppedWrite::Found::unknown)
        return std::nullopt;
    auto teams = leaguedb::readWholeFile(teamsName, "Could not open TEAMS.DB for reading",
                                         "TEAMS.DB opened successfully for reading", reporter);
    if (!teams)
        return std::nullopt;
    // The read tells why a file that cannot be opened is not; one that the
    // read opened after all is still not to be written unlocked.
    if (locked == fileio::FileLock::Outcome::notOpened) {
        reporter.problem(teamsName, "could not be opened to lock it against another lines program, so nothing was "
                                    "changed: " +
                                        fileio::reasonText(held.lock.openError()));
        return std::nullopt;
    }
    std::error_code untold;
    const auto afterTheRead = fileio::identityOf(teams->stream.get(), &untold);
    teams->closeStream();
    if (accept == Accept::lostOrShort && teams->bytes.size() < leaguedb::teamsFileMinimumSize)
        reporter.notice(teamsName, "is " + std::to_string(teams->bytes.size()) + " bytes long, shorter than the " +
                                       std::to_string(leaguedb::teamCount) +
                                       " team records; it is kept as a damaged backup before a backup replaces it");
    else if (!leaguedb::checkFileSize(teams->bytes.size(), teamsName, leaguedb::teamsFileMinimumSize,
                                      "the " + std::to_string(leaguedb::teamCount) + " team records need", reporter,
                                      "nothing was changed"))
        return std::nullopt;
    if (!teams->identity || !afterTheRead) {
        reporter.problem(teamsName, "which file was loaded cannot be told, so a change by another program could not "
                                    "be seen; nothing was changed" +
                                        (untold ? ": " + fileio::reasonText(untold) : std::string()));
        return std::nullopt;
    }
    if (*afterTheRead != *teams->identity) {
        reporter.problem(teamsName, "was changed by another program while it was read; nothing was changed");
        return std::nullopt;
    }
    held.loaded = *teams->identity;
    held.teams = std::move(*teams);
    return held;
}

namespace {

// Makes TEAMS.DB anew where none stood: its content written whole to a new
// file, flushed, and given the name in a rename that never replaces a file,
// so that a TEAMS.DB that appeared meanwhile (the game, a copy by hand) is
// never written over.
bool makeTeamsAnew(const HeldTeams& held, fileio::Reporter& reporter)
{
    // What a killed attempt left goes first, as in every write-back.
    fileio::removeLeftovers(teamsName);
    const std::filesystem::path target = fileio::finalTarget(teamsName);
    const fileio::WholeFileWritten made =
        fileio::writeWholeFile(teamsName, held.teams.bytes, {.accessOf = teamsName, .newName = [&target](int attempt) {
                                                                 return attempt == 0 ? target : std::filesystem::path();
                                                             }});
    if (!made.written && made.step == fileio::WriteStep::create) {
        reporter.statusLine(writeFailureLine);
        reportNoNewFile(made.error, reporter);
        return false;
    }
    reporter.statusLine(writeSuccessLine);
    const std::string notMade = "could not be made; nothing was changed: ";
    if (!made.written) {
        reporter.problem(teamsName, made.step == fileio::WriteStep::commit && made.error == std::errc::file_exists
                                        ? std::string("appeared while it was being restored; it was left as it is")
                                        : notMade + fileio::reasonText(made.error));
        return false;
    }
    if (made.error)
        reporter.problem(teamsName, "was made, but its folder could not be flushed to disk, so a power cut may still "
                                    "undo it: " +
                                        fileio::reasonText(made.error));
    return true;
}

// Whether the write-back writes, or only looks ahead at what it would do (a
// preview): the same steps, with every write, rename and removal switched off.
enum class Writing { on, off };

// The preview's stand-in for starting the write-back: what the start would
// refuse, and the way it would take, without making the new file.
std::optional<Way> lookAheadAtWriteBack(const HeldTeams& held, fileio::Reporter& reporter)
{
    if (const std::error_code refused = fileio::checkWritable(teamsName)) {
        reporter.statusLine(writeFailureLine);
        reportNotWritable(refused, reporter);
        return std::nullopt;
    }
    if (held.loaded.links > 1)
        return Way::inPlace;
    if (const std::error_code refused = fileio::checkCanCreateIn(fileio::finalTarget(teamsName).parent_path())) {
        reporter.statusLine(writeFailureLine);
        reportNoNewFile(refused, reporter);
        return std::nullopt;
    }
    if (!fileio::canKeepOwnerAndGroup(teamsName)) {
        reporter.console() << "TEAMS.DB would be written in place, after its backup: a new file made by this user "
                              "could not keep its owner and group.\n";
        return Way::inPlace;
    }
    return Way::replace;
}

// The preview's look at the room left: the new files the run would make, in
// the order it makes them (TEAMS.DB's temporary file, the folder of backups
// where it is made, a backup not reused), counted in the blocks of their
// disk and as files where the disk counts them, against what the system
// reports there. Refused with the line the run itself would end with where
// they do not fit; a warning where the system cannot tell.
bool checkRoom(const HeldTeams& held, const leaguedb::FileBuffer& asLoaded, Way way, bool newBackup,
               fileio::Reporter& reporter)
{
    enum class What { teams, backupFolder, backup };
    struct NewFile {
        std::filesystem::path folder;
        std::size_t size;
        What what;
    };
    std::vector<NewFile> files;
    if (way == Way::replace || held.missing)
        files.push_back({fileio::finalTarget(teamsName).parent_path(), held.teams.bytes.size(), What::teams});
    if (newBackup) {
        std::error_code ignored;
        const bool made = std::filesystem::is_directory(backupFolder, ignored);
        if (!made)
            files.push_back({backupFolder.parent_path(), 0, What::backupFolder});
        files.push_back({made ? backupFolder : backupFolder.parent_path(), asLoaded.bytes.size(), What::backup});
    }
    struct Used {
        std::uint64_t disk;
        std::uint64_t bytes;
        std::uint64_t files;
    };
    std::vector<Used> usedByDisk;
    const std::string full = fileio::reasonText(std::make_error_code(std::errc::no_space_on_device));
    for (const NewFile& file : files) {
        const auto room = fileio::roomIn(file.folder);
        const std::string folderName = file.folder.empty() ? std::string(".") : fileio::shownPath(file.folder);
        if (!room) {
            reporter.warning(folderName, "how much room is left here cannot be told, so the preview cannot say that "
                                         "the new files fit");
            continue;
        }
        auto used = std::find_if(usedByDisk.begin(), usedByDisk.end(),
                                 [&](const Used& disk) { return disk.disk == room->disk; });
        if (used == usedByDisk.end())
            used = usedByDisk.insert(usedByDisk.end(), {room->disk, 0, 0});
        const std::uint64_t blocks = (file.size + room->blockSize - 1) / room->blockSize;
        used->bytes += blocks * room->blockSize;
        used->files += 1;
        const bool noFileLeft = room->filesAvailable && used->files > *room->filesAvailable;
        if (used->bytes <= room->available && !noFileLeft)
            continue;
        // The line the run ends with: where the new file cannot be made at
        // all (no file left), or where its content does not fit.
        if (file.what == What::teams && noFileLeft) {
            reporter.statusLine(writeFailureLine);
            reportNoNewFile(std::make_error_code(std::errc::no_space_on_device), reporter);
        } else if (file.what == What::teams) {
            reporter.problem(teamsName, "the new content could not be written; the file was left as it was: " + full);
        } else if (file.what == What::backupFolder) {
            reporter.problem(backupFolder.string(), backupNotKept("the folder cannot be made: " + full));
        } else {
            reporter.problem(backupFolder.string(), backupNotKept(full));
        }
        return false;
    }
    return true;
}

// The write-back, one sequence of steps for the run and its preview. A
// preview stops where the run would write, having refused what the run
// would refuse before it, and names the backup the run would keep.
bool writeBack(HeldTeams& held, const leaguedb::FileBuffer& asLoaded, Backup backup, fileio::Reporter& reporter,
               Writing writing, PlannedBackup* planned)
{
    const bool on = writing == Writing::on;
    if (held.missing) {
        if (on)
            return makeTeamsAnew(held, reporter);
        if (const std::error_code refused = fileio::checkCanCreateIn(fileio::finalTarget(teamsName).parent_path())) {
            reporter.statusLine(writeFailureLine);
            reportNoNewFile(refused, reporter);
            return false;
        }
        return checkRoom(held, asLoaded, Way::replace, false, reporter);
    }
    // An import that changes no byte keeps no backup.
    const bool keepsBackup = backup != Backup::none && held.teams.bytes != asLoaded.bytes;
    // A backup's name that is TEAMS.DB itself (a link there, a hard link)
    // would be written over as a backup: nothing is.
    if (keepsBackup && !held.history.readWhole(reporter)) {
        held.lock.release();
        return false;
    }
    if (const auto same = keepsBackup ? held.history.sameFileAs(held.loaded) : std::nullopt) {
        reporter.problem(fileio::shownPath(*same), "is the same file as TEAMS.DB; nothing was written");
        held.lock.release();
        return false;
    }
    if (on) {
        fileio::removeLeftovers(teamsName);
        fileio::removeLeftovers(fileio::inPlaceRecordOf(teamsName));
        if (keepsBackup)
            for (const std::filesystem::path& leftover : held.history.leftovers())
                fileio::removeLeftover(leftover);
    }
    fileio::FileReplacement replacement(teamsName);
    std::optional<Way> way = on ? openWriteBack(held, replacement, reporter) : lookAheadAtWriteBack(held, reporter);
    if (on && way == Way::replace)
        way = writeNewContent(held, replacement, reporter);
    bool written = way.has_value();
    std::optional<KeptBackup> backupFile;
    if (written && keepsBackup) {
        written = prepareBackupFolder(on ? FolderUse::make : FolderUse::check, reporter);
        if (written) {
            backupFile.emplace();
            backupFile->torn = backup == Backup::asideAsTorn;
            written = prepareBackup(held.history, asLoaded.bytes, teamsName, *backupFile, on, reporter);
        }
        if (on)
            fileio::stopAtStep("backup written");
    }
    if (written && !on)
        written = checkRoom(held, asLoaded, *way, backupFile && backupFile->reused.empty(), reporter);
    // The last look before the commit: another program's change is never undone.
    if (written && !stillAsLoaded(held.loaded, asLoaded, reporter))
        written = false;
    if (!on) {
        if (written && planned && backupFile)
            *planned = {backupFile->nameFor(0), backupFile->reused};
        return written;
    }
    held.lock.releaseBeforeReplace();
    if (written)
        written = commitWriteBack(held, asLoaded, *way, replacement, backupFile ? &*backupFile : nullptr, reporter);
    held.lock.release();
    if (written && keepsBackup && planned)
        *planned = {backupFile->kept, backupFile->reused};
    // Every write-back that keeps backups trims them to the newest ten, one
    // that kept none too: what an interrupted run left beyond them goes now.
    if (written && backup != Backup::none)
        removeOldBackups(held.history, keepsBackup && !backupFile->torn ? backupFile->kept : std::filesystem::path(),
                         reporter);
    return written;
}

} // namespace

bool putTeamsBack(HeldTeams& held, const leaguedb::FileBuffer& asLoaded, Backup backup, fileio::Reporter& reporter,
                  std::filesystem::path* keptAs)
{
    PlannedBackup kept;
    const bool written = writeBack(held, asLoaded, backup, reporter, Writing::on, &kept);
    if (keptAs)
        *keptAs = kept.name;
    return written;
}

bool checkWriteBack(HeldTeams& held, const leaguedb::FileBuffer& asLoaded, Backup backup, fileio::Reporter& reporter,
                    PlannedBackup* planned)
{
    return writeBack(held, asLoaded, backup, reporter, Writing::off, planned);
}

} // namespace lines
