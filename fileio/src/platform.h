#pragma once

// What the file handling needs of the system, one file per system behind this
// header: posix.cpp and windows.cpp.

#include "fileio/fileidentity.h"
#include "fileio/filelock.h"
#include "fileio/inputfile.h"
#include "fileio/replacement.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

namespace fileio::platform {

// Opens `name` for reading without waiting on it (a FIFO without a writer, a
// device), and takes the open file's identity: the whole of openInputFile but
// its test step.
InputFile openForReading(const std::filesystem::path& name, ContentMode mode);

// The lock of FileLock: the file opened for reading without waiting on it,
// as a descriptor or a handle (FileLock::noHandle when it cannot be opened,
// with the reason in `error` and whether nothing stands there); one try at
// its exclusive lock; whether `path` still names that file; its closing,
// which drops the lock.
std::intptr_t openToLock(const std::filesystem::path& path, std::error_code& error, bool& notFound);
bool tryLock(std::intptr_t handle);
bool nameLeadsTo(const std::filesystem::path& path, std::intptr_t handle);
void closeLock(std::intptr_t handle);
// Windows replaces no file that any handle holds open, the lock's own
// included: the lock is let go just before the replace there.
extern const bool replaceNeedsTheLockReleased;

// Makes `path`, which must not exist yet, and opens it for writing in `mode`.
// The open file is marked as held by this run, so that a sweep of leftovers
// leaves it alone.
std::FILE* createNewFile(const std::filesystem::path& path, ContentMode mode, std::error_code& error);

// Starts writing the open file's content that the system holds to disk, and
// does not wait for it (where the system has no such call: nothing). Only a
// head start for syncFile, which still waits for all of it and tells any failure.
void startWriteBack(std::FILE* stream);

// Flushes an open file's content and metadata to disk.
std::error_code syncFile(std::FILE* stream);

// Flushes a folder, so that a rename in it survives a power cut; nothing to
// do where the replace itself writes through.
std::error_code syncFolder(const std::filesystem::path& folder);

// Gives the new file `path`, open as `stream`, the access of `original`; for
// an `original` that does not exist, the access of any new file.
AccessKept copyAccess(std::FILE* stream, const std::filesystem::path& path, const std::filesystem::path& original);

// Puts `temporary`, open as `stream` and flushed, in the place of `target` in
// one step, and closes the stream (before or after the replace, as the system
// needs: a file that is still open is still held against a sweep of leftovers).
std::error_code replaceFile(std::FILE* stream, const std::filesystem::path& temporary,
                            const std::filesystem::path& target);

// Gives the file `from` the name `to` in one rename that never replaces a
// file: std::errc::file_exists when something stands at `to`.
std::error_code moveAsNew(const std::filesystem::path& from, const std::filesystem::path& to);

std::error_code writeInPlace(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);
std::optional<Room> roomIn(const std::filesystem::path& folder);
bool canKeepOwnerAndGroup(const std::filesystem::path& target);
std::error_code checkWritable(const std::filesystem::path& name);
std::error_code checkCanCreateIn(const std::filesystem::path& folder);
// Another program holds the file in a way that keeps this one out (Windows'
// sharing modes and locks).
bool isInUse(const std::error_code& error);
// The user running the program may not have the file so.
bool isDenied(const std::error_code& error);

// Removes `path` when it is a regular file (looked at without following a
// link) that no running program holds as its temporary file.
void removeIfLeftover(const std::filesystem::path& path);

// The list of live temporary files that the ending signals' one handler
// removes. `enlist` installs that handler on its first call; false when the
// list has no room for the name (the file is then not made).
bool enlist(const std::filesystem::path& path);
void delist(const std::filesystem::path& path);

// Holds off the ending signals while a temporary file is made and enlisted,
// so that none can end the program between the two; one that came meanwhile
// arrives when this ends.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    alignas(alignof(std::max_align_t)) unsigned char saved_[256]; // the signal mask before
};

void ignoreWriteSignals();

// A console that takes text written wide (Windows' console; none elsewhere),
// the character that its code page shows for an 8-bit byte, and a write of
// UTF-16 text to it: the system's error number when it fails, or 0.
bool takesWideText(std::FILE* stream);
char16_t consoleCharacter(unsigned char byte);
int writeWide(std::FILE* stream, std::u16string_view text);

} // namespace fileio::platform
