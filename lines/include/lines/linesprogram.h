#pragma once

// The program steps that lineexport and lineimport share, with their console
// texts: the load of TEAMS.DB, its write-back, and the wait at the end.

#include "fileio/fileidentity.h"
#include "fileio/filelock.h"
#include "fileio/reporter.h"
#include "leaguedb/filebuffer.h"
#include "leaguedb/teamswrite.h"
#include "lines/backups.h"

#include <filesystem>
#include <istream>
#include <optional>

namespace lines {

// TEAMS.DB as a lines program holds it from its load to the end of its
// write-back: the bytes, the lock that keeps the other lines program out, and
// which file was loaded in what state, so that a change by any other program
// is never undone.
struct HeldTeams {
    leaguedb::FileBuffer teams;
    fileio::FileLock lock;
    fileio::FileIdentity loaded;
    bool missing = false; // no TEAMS.DB stood there (a restore then makes it anew)
    // An in-place write of TEAMS.DB that stopped part way, as the load found
    // it: a torn TEAMS.DB is written over by the way back alone.
    leaguedb::StoppedWrite stopped;
    // The backups, read at the first question, after the lock is taken.
    History history;
};

// Takes the lock on TEAMS.DB, waiting a few seconds for another lines program
// to finish, then loads it with its status line. Refused (one problem line)
// when the lock is not to be had, the file is shorter than the 26 team
// records, or it changed while it was read. A preview, which writes nothing,
// takes no lock.
// A way back (--undo, --restore, --backups) takes a TEAMS.DB that is lost
// (missing: nothing to keep, a notice says so) or shorter than the 26 team
// records (kept first as a damaged backup: it is still the operator's file).
enum class Locking { take, none };
enum class Accept { whole, lostOrShort };
std::optional<HeldTeams> loadTeamsForLines(fileio::Reporter& reporter, Locking locking = Locking::take,
                                           Accept accept = Accept::whole);

// Whether the write-back first keeps the TEAMS.DB it replaces in the folder
// of backups (lines/backups.h): only when it changes at least one byte; a
// torn TEAMS.DB that a way back replaces is kept aside instead, under a name
// that is no backup's, so that no undo ever goes back to it.
enum class Backup { none, keep, asideAsTorn };

// Puts `held.teams` back into TEAMS.DB whole, with its status line, and lets
// the lock go. `asLoaded` is TEAMS.DB as it was loaded: with Backup::keep it
// is kept as a new backup first (its name then in `keptAs`, and the backups
// beyond the newest 10 removed once all is done), and just before the replace
// TEAMS.DB must still be that file, byte for byte and untouched, or nothing is
// replaced (another program's change stays). TEAMS.DB is replaced by a new
// file, or, where a new file could not carry its owner and group or the file
// has other hard links, written in place once the backup is safe. What killed
// write-backs left behind is removed first.
bool putTeamsBack(HeldTeams& held, const leaguedb::FileBuffer& asLoaded, Backup backup, fileio::Reporter& reporter,
                  std::filesystem::path* keptAs = nullptr);

// The backup a write-back keeps (or a preview would): its name, and the
// backup that held the same bytes and is renamed to it (empty for a new one).
struct PlannedBackup {
    std::filesystem::path name;
    std::filesystem::path reused;
};

// A preview of putTeamsBack: the same steps with writing switched off, to the
// point where the run would write. It refuses, with the same lines, what the
// run would refuse before it writes (TEAMS.DB may be written, a new file can
// be made beside it, the backup can be kept, the new files fit in the room
// the system reports), tells on the console where a new file could not keep
// TEAMS.DB's owner and group, and names in `planned` the backup the run would
// keep or the one it would reuse. Nothing is written, renamed or removed.
bool checkWriteBack(HeldTeams& held, const leaguedb::FileBuffer& asLoaded, Backup backup, fileio::Reporter& reporter,
                    PlannedBackup* planned = nullptr);

} // namespace lines
