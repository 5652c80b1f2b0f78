/*
 * Looks for the record that an in-place write of TEAMS.DB leaves beside it and decides, from what
 * fileio finds, what the run does with it. When TEAMS.DB needs nothing put back, the record is
 * removed, with a notice for a write that never began or was written over. A torn file gives back
 * the backup's name, and a record that cannot be read gives one problem line. A run that only
 * looks returns nothing for every finding other than torn or unreadable.
 */
#include "leaguedb/teamswrite.h"

#include "fileio/filelock.h"
#include "fileio/filestream.h"
#include "fileio/inplacewrite.h"
#include "fileio/system.h"

namespace leaguedb {

namespace {

void removeRecord(fileio::Reporter& reporter)
{
    if (const std::error_code error = fileio::removeInPlaceRecord(teamsFileName))
        reporter.problem(fileio::shownPath(fileio::inPlaceRecordOf(teamsFileName)),
                         "could not be removed: " + fileio::reasonText(error));
}

} // namespace

StoppedWrite settleStoppedWriteOfTeams(fileio::Reporter& reporter, Settle settle, bool lockHeld)
{
    std::error_code unseen;
    // No record is the common case, and it is settled without taking the lock or reading anything.
    if (!std::filesystem::exists(std::filesystem::symlink_status(fileio::inPlaceRecordOf(teamsFileName), unseen)))
        return {};
    const bool act = settle == Settle::act;
    fileio::FileLock lock;
    // The lock is taken before the record is read, so the record of a write still going on in
    // another program is not judged as stopped; a run that only looks, or that already holds the
    // lock, takes none.
    if (act && !lockHeld &&
        lock.acquire(teamsFileName, std::chrono::seconds(5)) == fileio::FileLock::Outcome::heldElsewhere)
        return {}; // another lines program's write, going on: its record is its own
    const fileio::InPlaceFinding finding = fileio::findInPlaceWrite(teamsFileName);
    // Looking ends here unless the finding stops a read of TEAMS.DB, so a preview removes no
    // record and prints no notice.
    if (!act && finding.stage != fileio::InPlaceStage::torn && finding.stage != fileio::InPlaceStage::unreadable)
        return {};
    switch (finding.stage) {
    case fileio::InPlaceStage::noRecord:
        return {};
    case fileio::InPlaceStage::finished:
        removeRecord(reporter);
        return {};
    case fileio::InPlaceStage::notBegun:
        reporter.notice(teamsFileName, "an in-place write of it had stopped before it began, so it is as it was; the "
                                       "record of that write was removed");
        removeRecord(reporter);
        return {};
    case fileio::InPlaceStage::writtenSince:
        reporter.notice(teamsFileName, "was written by another program since an in-place write of it stopped, so "
                                       "nothing is put back; the record of that write was removed (" +
                                           finding.note + ")");
        removeRecord(reporter);
        return {};
    case fileio::InPlaceStage::torn:
        // The record is left in place; the backup's name goes to the caller for reportTornTeams.
        return {StoppedWrite::Found::torn, finding.note};
    case fileio::InPlaceStage::unreadable:
        break;
    }
    reporter.problem(fileio::shownPath(fileio::inPlaceRecordOf(teamsFileName)),
                     "the record of an in-place write of TEAMS.DB could not be read, so whether TEAMS.DB is whole is "
                     "not known and nothing was written: " +
                         fileio::reasonText(finding.error));
    // Reached only for an unreadable record, which leaves the switch: unknown tells the caller not
    // to write or report on TEAMS.DB.
    return {StoppedWrite::Found::unknown, {}};
}

void reportTornTeams(const StoppedWrite& torn, fileio::Reporter& reporter)
{
    reporter.problem(teamsFileName, "an in-place write of it stopped part way (a power cut, or the run was "
                                    "killed), so some of its teams' lines are new and others old; " +
                                        torn.backup +
                                        " holds it as it was before: run lineimport --undo to put that back; nothing "
                                        "was written");
}

} // namespace leaguedb
