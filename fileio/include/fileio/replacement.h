#pragma once

// Replacing a file whole: the new content goes to a temporary file beside the
// file it replaces, and takes its place in one step only once it is complete
// and on disk. Whatever fails, and whatever ends the program meanwhile (a
// signal, the console window closed), the old file stays as it was and no
// temporary file remains.
//
// The calling sequence:
//
//   FileReplacement replacement(name);
//   1. replacement.create(mode)   resolves `name` through its links to the
//                                 final target (which stays where the links
//                                 point; the links stay links) and makes a new
//                                 file beside that target, "TARGET.tmp-" and 8
//                                 hex digits, open for writing. From here until
//                                 the commit or the rollback the file is on the
//                                 list of live temporary files, which the one
//                                 handler of every ending signal removes.
//                                 Fails when the folder refuses new files.
//   2. write                      through replacement.stream(), or
//                                 replacement.write(bytes); a write that fails
//                                 is the caller's to see (the stream's error,
//                                 or the call's result).
//      replacement.startWriteBack()
//                                 optional, while writing a long file: empties
//                                 the stream and starts writing what the file
//                                 holds so far to disk, without waiting for
//                                 it, so that the flush of step 4 has less
//                                 left to wait for.
//   3. replacement.keepAccessOf(original)
//                                 gives the new file the owner and group of
//                                 `original` (both where the system allows it,
//                                 else the group alone, and the group before
//                                 the mode), then its permission bits and
//                                 extended attributes, the POSIX ACL among
//                                 them; on Windows the replace itself keeps
//                                 attributes and security. A file that does not
//                                 exist yet gives the mode any new file gets.
//                                 Fails when the permission bits or the ACL
//                                 cannot be given; says whether owner and group
//                                 were.
//   4. replacement.flush()        empties the stream and flushes the file to disk.
//   5. replacement.commit()       closes the file and puts it in the target's
//                                 place in one rename (ReplaceFileW on Windows,
//                                 or a move that writes through), then flushes
//                                 the folder so that the rename itself survives
//                                 a power cut. Fails, leaving the target as it
//                                 was, when the replace is refused (on Windows:
//                                 the target is held open by another program);
//                                 a folder flush that fails comes after the
//                                 replace and is told apart.
//   or replacement.commitAsNew(nameFor)
//                                 closes the file and gives it, in a rename
//                                 that never replaces a file, the first of the
//                                 names nameFor(0), nameFor(1)... in the
//                                 target's folder that nothing takes (a file
//                                 kept beside others, a backup; an empty name
//                                 ends the names: std::errc::file_exists);
//                                 then flushes the folder. target() is then
//                                 that name.
//   or replacement.rollback()     removes the temporary file; the destructor
//                                 does the same for one that was not committed.
//
// What to check, when to give up and what to print is the caller's policy.

#include "fileio/filestream.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

namespace fileio {

// Where a name ends once its links are followed: the file that a write through
// the name reaches, which need not exist yet (a dangling link points where a
// new file would be made). A name that is no link is its own final target.
std::filesystem::path finalTarget(const std::filesystem::path& name);

// What stands at a name, its links followed.
enum class Standing { nothing, regularFile, other };
Standing standingOf(const std::filesystem::path& name);

// What keeping the old file's access achieved.
struct AccessKept {
    std::error_code error; // the permission bits or the ACL could not be given
    bool ownerAndGroupKept = true; // false where the new file stays with this user's owner or group
};

// What a commit did.
struct Commit {
    bool replaced = false; // the target now holds the new content
    std::error_code error; // why it was not replaced, or, once it was, why the folder was not flushed
};

class FileReplacement {
public:
    explicit FileReplacement(std::filesystem::path name) : name_(std::move(name)) {}
    ~FileReplacement() { rollback(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    std::error_code create(ContentMode mode);
    std::FILE* stream() const { return stream_; }
    std::error_code write(std::span<const std::uint8_t> bytes);
    std::error_code startWriteBack();
    AccessKept keepAccessOf(const std::filesystem::path& original);
    std::error_code flush();
    Commit commit();
    Commit commitAsNew(const std::function<std::filesystem::path(int attempt)>& nameFor);
    void rollback();

    // The final target that the commit replaces (known once created).
    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporary() const { return temporary_; }

private:
    std::filesystem::path name_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::FILE* stream_ = nullptr;
};

// A file's whole content, held in memory, written in one call through the
// calling sequence above: created beside the file it replaces, written, given
// the access of `accessOf` (of the file it replaces when that is empty, so
// that a new file gets the mode any new file gets), flushed, and committed in
// place of `name`, or, where `newName` is given, under the first of its names
// that nothing takes. Whatever fails, nothing of the new content is left.
enum class WriteStep { create, write, keepAccess, flush, commit, flushFolder };
struct WholeFile {
    ContentMode mode = ContentMode::binary;
    std::filesystem::path accessOf;
    std::function<std::filesystem::path(int attempt)> newName;
};
struct WholeFileWritten {
    bool written = false; // the file holds the new content
    WriteStep step = WriteStep::create; // the step that failed, where `error` is set
    std::error_code error; // once written, only the folder's flush can have failed
    std::filesystem::path name; // the name written: the final target, or the new name taken
    bool ownerAndGroupKept = true;
};
WholeFileWritten writeWholeFile(const std::filesystem::path& name, std::span<const std::uint8_t> bytes,
                                const WholeFile& how = {});
// The steps between a create and a commit, for a file whose commit waits on
// the caller's other steps (a backup kept only once TEAMS.DB is still as it
// was loaded): `bytes` written into the created `replacement`, the access of
// `accessOf` given, flushed. `written` stays false; the step that failed, or
// no error.
WholeFileWritten fillNewFile(FileReplacement& replacement, std::span<const std::uint8_t> bytes,
                             const std::filesystem::path& accessOf);

// Gives the file `from` the first of the names nameFor(0), nameFor(1)...
// that nothing takes, in a rename that never replaces a file, and flushes its
// folder; the name it took, or why it took none.
struct Renamed {
    std::filesystem::path name;
    std::error_code error;
};
Renamed renameAsNew(const std::filesystem::path& from,
                    const std::function<std::filesystem::path(int attempt)>& nameFor);

// Flushes a folder to disk, so that a name made in it (a new folder, a
// rename) survives a power cut; a file system that cannot flush folders is
// taken as it is.
std::error_code flushFolder(const std::filesystem::path& folder);

// Writes `bytes` over the file at `name` (its final target) in place: from
// its first byte on, cut to their length and flushed to disk. The file keeps
// its number, its links, owner, group and ACL, but a crash during the write
// leaves it partly written: only for a file whose replacement by rename would
// lose what the file carries, and only once a copy of the old content is safe.
std::error_code writeInPlace(const std::filesystem::path& name, std::span<const std::uint8_t> bytes);

// Whether the running user may write the file at `name` as it stands (the
// read-only attribute on Windows, the permission bits and ACL elsewhere);
// the error says why not.
std::error_code checkWritable(const std::filesystem::path& name);

// Whether the running user may make a new file in `folder`, asked without
// making one (a preview's look ahead); the error says why not. Where the
// system cannot tell without trying (Windows), nothing.
std::error_code checkCanCreateIn(const std::filesystem::path& folder);

// The room left for new files in a folder, as the system reports it (a quota
// of the user's may leave less): the bytes the running user may still fill,
// the size of one block, which disk it is (folders on one disk share the
// room), and how many more files it may hold where the system counts them
// (a disk that reports no count of files, and Windows, has none).
struct Room {
    std::uint64_t available = 0;
    std::uint64_t blockSize = 1;
    std::uint64_t disk = 0;
    std::optional<std::uint64_t> filesAvailable;
};

// The count of files a disk may still hold, from what statvfs reports: none
// where it reports no count at all (f_files 0, as some file systems do).
std::optional<std::uint64_t> filesAvailableOf(std::uint64_t files, std::uint64_t filesFree);
std::optional<Room> roomIn(const std::filesystem::path& folder);

// Whether a new file that this user makes could be given the owner and
// group of the file at `name` (asked without making one: a preview's look
// ahead). Where not, the write-back writes that file in place.
bool canKeepOwnerAndGroup(const std::filesystem::path& name);

// True for an error that says another program holds the file open and will
// not share it (only on Windows).
bool isInUse(const std::error_code& error);

// The target whose temporary file `candidate` would be by its name: the name
// less ".tmp-" and 8 hex digits; nothing for a name of another pattern.
std::optional<std::filesystem::path> targetOfTemporary(const std::filesystem::path& candidate);

// Removes `candidate`, a temporary file a run ended outright left (by its
// name, as targetOfTemporary tells), where it is a regular file that no
// running program is still writing.
void removeLeftover(const std::filesystem::path& candidate);

// Removes the temporary files that runs ended outright (killed, a power cut)
// left beside the final target of `name`: only regular files, looked at
// without following links, named exactly "TARGET.tmp-" and 8 hex digits, that
// no running program is still writing.
void removeLeftovers(const std::filesystem::path& name);
// The same in `folder`, for every target whose file name `isTarget` accepts.
void removeLeftoversIn(const std::filesystem::path& folder,
                       const std::function<bool(const std::filesystem::path& target)>& isTarget);

// Ignores the signals that a write beyond the file size limit and a write to
// a closed pipe raise, so that such a write fails with an error the program
// reports instead of ending it.
void ignoreWriteSignals();

} // namespace fileio
