// Putting a whole file back without ever leaving it half written.

#include "leaguedb/filebuffer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace leaguedb {

namespace {

// The error of the call that just failed, as the system words it.
std::error_code lastError() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

// The temporary file of the write-back in progress, kept where a signal
// handler may read it: an interrupted run removes it before it ends.
#ifdef _WIN32
wchar_t liveTemporary[32768];
#else
char liveTemporary[4096];
#endif
volatile std::sig_atomic_t haveLiveTemporary = 0;

#ifdef _WIN32
// Ctrl-C, Ctrl-Break and the console window being closed.
BOOL WINAPI removeLiveTemporaryOnClose(DWORD)
{
    if (haveLiveTemporary)
        DeleteFileW(liveTemporary);
    return FALSE; // and then the default: the program ends
}

void registerLiveTemporary(const std::filesystem::path& path)
{
    const std::wstring name = path.wstring();
    if (name.size() >= std::size(liveTemporary))
        return;
    std::wmemcpy(liveTemporary, name.c_str(), name.size() + 1);
    haveLiveTemporary = 1;
    SetConsoleCtrlHandler(removeLiveTemporaryOnClose, TRUE);
}
#else
constexpr int interruptions[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe calls: unlink, then the signal's own ending.
extern "C" void removeLiveTemporaryOnSignal(int signal)
{
    if (haveLiveTemporary)
        ::unlink(liveTemporary);
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    ::sigaction(signal, &ending, nullptr);
    ::raise(signal);
}

void registerLiveTemporary(const std::filesystem::path& path)
{
    const std::string& name = path.native();
    if (name.size() >= sizeof liveTemporary)
        return;
    std::memcpy(liveTemporary, name.c_str(), name.size() + 1);
    haveLiveTemporary = 1;
    struct sigaction removal {};
    removal.sa_handler = removeLiveTemporaryOnSignal;
    sigemptyset(&removal.sa_mask);
    for (int signal : interruptions)
        ::sigaction(signal, &removal, nullptr);
}
#endif

void unregisterLiveTemporary() { haveLiveTemporary = 0; }

// Holds off the interruptions while the temporary file is made and
// registered, so that none can end the program between the two; one that
// came meanwhile arrives once the file is registered.
class InterruptionsHeld {
public:
#ifdef _WIN32
    // No signals to hold here: a Ctrl-C in the few instructions between the
    // create and the registration would leave the file for the next run,
    // which removes such leftovers.
    InterruptionsHeld() {}
    ~InterruptionsHeld() {}
#else
    InterruptionsHeld()
    {
        sigset_t interrupting;
        sigemptyset(&interrupting);
        for (int signal : interruptions)
            sigaddset(&interrupting, signal);
        ::pthread_sigmask(SIG_BLOCK, &interrupting, &previous_);
    }
    ~InterruptionsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_{};
#endif
};

#ifdef _WIN32
std::FILE* createNewFile(const std::filesystem::path& path)
{
    int descriptor = -1;
    if (_wsopen_s(&descriptor, path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0)
        return nullptr;
    std::FILE* stream = _fdopen(descriptor, "wb");
    if (!stream)
        _close(descriptor);
    return stream;
}

bool syncToDisk(std::FILE* stream) { return _commit(_fileno(stream)) == 0; }

// The replace writes through (ReplaceFileW, or a move with
// MOVEFILE_WRITE_THROUGH): there is no folder to flush.
std::error_code syncFolder(const std::filesystem::path&) { return {}; }

// Windows keeps a file's security with the folder's inheritance; only the
// read-only attribute travels with the permission bits.
std::error_code copyExtendedAttributes(std::FILE*, const std::filesystem::path&) { return {}; }

void copyOwner(std::FILE*, const std::filesystem::path&) {}
#else
std::FILE* createNewFile(const std::filesystem::path& path)
{
    const int descriptor = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(descriptor, "wb");
    if (!stream)
        ::close(descriptor);
    return stream;
}

bool syncToDisk(std::FILE* stream) { return ::fsync(::fileno(stream)) == 0; }

// Makes the rename itself durable. A file system that cannot flush a folder
// at all says EINVAL (or ENOTSUP); there the rename is as durable as it gets,
// so that is no failure, as SQLite takes it for the same call.
std::error_code syncFolder(const std::filesystem::path& folder)
{
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return lastError();
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP;
    const std::error_code error = synced ? std::error_code() : lastError();
    ::close(descriptor);
    return error;
}

// The replacement keeps the old file's owner where the running user may set it.
void copyOwner(std::FILE* stream, const std::filesystem::path& original)
{
    struct stat status {};
    if (::stat(original.c_str(), &status) == 0 && ::fchown(::fileno(stream), status.st_uid, status.st_gid) != 0) {
        // Not permitted for this user: the file stays the user's own.
    }
}

// The old file's extended attributes, its POSIX ACL among them, go to the new
// one. An ACL that cannot be given is a failure: access would change; other
// attributes this user may not set (a security label) stay as the system made them.
std::error_code copyExtendedAttributes(std::FILE* stream, const std::filesystem::path& original)
{
    const int source = ::open(original.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (source < 0)
        return lastError();
    std::vector<char> names(static_cast<std::size_t>(std::max<ssize_t>(::flistxattr(source, nullptr, 0), 0)));
    const ssize_t listed = names.empty() ? 0 : ::flistxattr(source, names.data(), names.size());
    std::error_code failure = listed >= 0 || errno == ENOTSUP ? std::error_code() : lastError();
    for (std::size_t at = 0; !failure && listed > 0 && at < static_cast<std::size_t>(listed);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        std::vector<char> value(static_cast<std::size_t>(std::max<ssize_t>(::fgetxattr(source, name, nullptr, 0), 0)));
        const ssize_t length = ::fgetxattr(source, name, value.data(), value.size());
        const bool isAcl = std::strncmp(name, "system.posix_acl", 16) == 0;
        if ((length < 0 || ::fsetxattr(::fileno(stream), name, value.data(), static_cast<std::size_t>(length), 0) != 0) &&
            isAcl)
            failure = lastError();
    }
    ::close(source);
    return failure;
}
#endif

// The temporary files of this program are named "TEAMS.DB.tmp-" and 8 hex digits.
constexpr std::string_view temporaryMark = ".tmp-";
constexpr std::size_t temporaryDigits = 8;

std::filesystem::path temporaryNameFor(const std::filesystem::path& target, std::mt19937& random)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".tmp-%08x", static_cast<unsigned>(random()));
    std::filesystem::path name = target;
    name += suffix;
    return name;
}

bool isTemporaryNameFor(const std::filesystem::path& target, const std::filesystem::path& candidate)
{
    const std::string base = target.filename().string() + std::string(temporaryMark);
    const std::string name = candidate.filename().string();
    if (name.size() != base.size() + temporaryDigits || name.compare(0, base.size(), base) != 0)
        return false;
    return name.find_first_not_of("0123456789abcdef", base.size()) == std::string::npos;
}

// The temporary file of one write-back; removed unless it was committed.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        stream_.reset();
        if (!path_.empty() && !committed_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
        unregisterLiveTemporary();
    }

    // Makes the file; the system's reason when the folder refuses new files.
    std::error_code create(const std::filesystem::path& target)
    {
        std::mt19937 random(static_cast<std::mt19937::result_type>(
            std::random_device{}() ^
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::filesystem::path candidate = temporaryNameFor(target, random);
            const InterruptionsHeld held;
            stream_.reset(createNewFile(candidate));
            if (stream_) {
                path_ = std::move(candidate);
                registerLiveTemporary(path_);
                return {};
            }
            const std::error_code refusal(errno, std::generic_category());
            std::error_code ignored;
            if (!std::filesystem::exists(candidate, ignored))
                return refusal; // not a name clash: the folder refuses new files
        }
        return std::make_error_code(std::errc::file_exists);
    }

    std::FILE* stream() const { return stream_.get(); }
    const std::filesystem::path& path() const { return path_; }

    // Closes the stream; false when the close reports an error.
    bool close() { return std::fclose(stream_.release()) == 0; }

    void markCommitted()
    {
        committed_ = true;
        unregisterLiveTemporary();
    }

private:
    FileStream stream_;
    std::filesystem::path path_;
    bool committed_ = false;
};

enum class WriteAccess { allowed, refused, inUse };

// The write must be refused as the plain open for writing would refuse it:
// an existing file that this user may not write is not replaced.
WriteAccess writeAccess(const std::filesystem::path& name)
{
    std::error_code error;
    const auto status = std::filesystem::status(name, error);
    if (!std::filesystem::exists(status))
        return error == std::errc::no_such_file_or_directory || !error ? WriteAccess::allowed : WriteAccess::refused;
#ifdef _WIN32
    // The read-only attribute refuses every user on Windows, administrators
    // included; say so before the open, whatever the file system below does.
    if ((status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
        return WriteAccess::refused;
    HANDLE probe = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD reason = GetLastError();
        return reason == ERROR_SHARING_VIOLATION || reason == ERROR_LOCK_VIOLATION ? WriteAccess::inUse
                                                                                    : WriteAccess::refused;
    }
    CloseHandle(probe);
    return WriteAccess::allowed;
#else
    FileStream probe(std::fopen(name.c_str(), "r+b"));
    return probe ? WriteAccess::allowed : WriteAccess::refused;
#endif
}

enum class Replacement { done, inUse, failed };

#ifdef _WIN32
// ReplaceFileW keeps the replaced file's attributes and security; where it
// does not apply (nothing to replace, a file system without it), a move that
// replaces and writes through.
Replacement replaceFile(const std::filesystem::path& temporary, const std::filesystem::path& target,
                        std::error_code& error)
{
    std::error_code ignored;
    // Whole paths: the replace works out the folder from them.
    const std::filesystem::path replaced = std::filesystem::absolute(target, ignored);
    const std::filesystem::path replacement = std::filesystem::absolute(temporary, ignored);
    if (std::filesystem::exists(target, ignored)) {
        if (ReplaceFileW(replaced.c_str(), replacement.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                         nullptr))
            return Replacement::done;
        const DWORD reason = GetLastError();
        error = std::error_code(static_cast<int>(reason), std::system_category());
        if (reason == ERROR_SHARING_VIOLATION || reason == ERROR_LOCK_VIOLATION ||
            reason == ERROR_UNABLE_TO_REMOVE_REPLACED || reason == ERROR_USER_MAPPED_FILE)
            return Replacement::inUse;
        if (reason != ERROR_INVALID_PARAMETER && reason != ERROR_NOT_SUPPORTED && reason != ERROR_INVALID_FUNCTION)
            return Replacement::failed;
    }
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Replacement::done;
    error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    return Replacement::failed;
}
#else
// A rename over the old name: one step, whole or not at all.
Replacement replaceFile(const std::filesystem::path& temporary, const std::filesystem::path& target,
                        std::error_code& error)
{
    std::filesystem::rename(temporary, target, error);
    return error ? Replacement::failed : Replacement::done;
}
#endif

// A symlinked file is replaced where the link points, and the link stays.
std::filesystem::path finalTarget(const std::filesystem::path& name)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(name, error)))
        return name;
    const auto target = std::filesystem::canonical(name, error);
    return error ? name : target;
}

// The new content gets the old file's owner, permission bits and extended
// attributes; the error when the permission bits or the ACL could not be given.
std::error_code copyAccess(std::FILE* stream, const std::filesystem::path& newFile,
                           const std::filesystem::path& original)
{
    std::error_code error;
    const auto status = std::filesystem::status(original, error);
    if (error || !std::filesystem::exists(status))
        return {}; // a new file: the system's defaults
    copyOwner(stream, original);
    std::filesystem::permissions(newFile, status.permissions(), std::filesystem::perm_options::replace, error);
    return error ? error : copyExtendedAttributes(stream, original);
}

// What went wrong in one step of a write-back, and the system's reason.
struct StepFailure {
    const char* what;
    std::error_code reason;
};

// Writes the new content whole, flushes it to disk, gives it the old file's
// access and closes it.
std::optional<StepFailure> fillTemporary(TemporaryFile& temporary, const FileBuffer& buffer,
                                         const std::filesystem::path& target)
{
    std::FILE* stream = temporary.stream();
    errno = 0;
    if (!buffer.bytes.empty() && std::fwrite(buffer.bytes.data(), buffer.bytes.size(), 1, stream) != 1)
        return StepFailure{"the new content could not be written", lastError()};
    errno = 0;
    if (std::fflush(stream) != 0 || !syncToDisk(stream))
        return StepFailure{"the new content could not be flushed to disk", lastError()};
    if (const std::error_code error = copyAccess(stream, temporary.path(), target))
        return StepFailure{"its permissions could not be given to the new content", error};
    errno = 0;
    if (!temporary.close())
        return StepFailure{"the new content could not be closed", lastError()};
    return std::nullopt;
}

constexpr std::string_view inUse = "is in use by another program; close the game and run again; nothing was changed";

// Says why the write-back cannot start, after the failure line.
void reportRefusedStart(Reporter& reporter, const std::string& file, WriteAccess access, std::error_code refusal)
{
    if (access == WriteAccess::inUse)
        reporter.problem(file, inUse);
    else if (refusal)
        reporter.problem(file, "no new file can be made in its folder, so it cannot be replaced safely; nothing was "
                               "changed: " +
                                   refusal.message());
}

} // namespace

void removeLeftoverTemporaryFiles(const std::filesystem::path& name)
{
    const std::filesystem::path target = finalTarget(name);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    std::vector<std::filesystem::path> leftovers;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (isTemporaryNameFor(target, entry->path()))
            leftovers.push_back(entry->path());
    for (const auto& leftover : leftovers)
        std::filesystem::remove(leftover, error);
}

bool keepBackup(const std::filesystem::path& name, const FileBuffer& content, const std::filesystem::path& backup,
                Reporter& reporter)
{
    const std::string file = backup.string();
    const std::string lost = "the backup of " + name.string() + " could not be kept, so nothing was changed: ";
    std::error_code ignored;
    const auto standing = std::filesystem::symlink_status(backup, ignored);
    if (std::filesystem::exists(standing) && !std::filesystem::is_regular_file(standing)) {
        reporter.problem(file, lost + "a folder or another thing that is no file stands in its place");
        return false;
    }
    TemporaryFile temporary;
    if (const std::error_code refusal = temporary.create(backup)) {
        reporter.problem(file, lost + refusal.message());
        return false;
    }
    if (const auto failure = fillTemporary(temporary, content, finalTarget(name))) {
        reporter.problem(file, lost + failure->reason.message());
        return false;
    }
    std::error_code error;
    const Replacement replacement = replaceFile(temporary.path(), backup, error);
    if (replacement != Replacement::done) {
        reporter.problem(file, lost + (replacement == Replacement::inUse ? std::string(inUse) : error.message()));
        return false;
    }
    temporary.markCommitted();
    return true;
}

bool writeWholeFile(const std::filesystem::path& name, const FileBuffer& buffer, std::string_view failureLine,
                    std::string_view successLine, Reporter& reporter, const WriteBackGuards& guards)
{
    const std::filesystem::path target = finalTarget(name);
    const std::string file = name.string();
    const WriteAccess access = writeAccess(target);
    TemporaryFile temporary;
    const std::error_code refusal = access == WriteAccess::allowed ? temporary.create(target) : std::error_code();
    if (access != WriteAccess::allowed || refusal) {
        reporter.statusLine(failureLine);
        reportRefusedStart(reporter, file, access, refusal);
        return false;
    }
    reporter.statusLine(successLine);

    if (const auto failure = fillTemporary(temporary, buffer, target)) {
        reporter.problem(file, std::string(failure->what) + "; the file was left as it was: " + failure->reason.message());
        return false;
    }
    if (guards.loaded && identityOf(target) != *guards.loaded) {
        reporter.problem(file, "was changed by another program while this one ran; it was left as that program "
                               "wrote it");
        return false;
    }
    if (guards.backupContent && !keepBackup(name, *guards.backupContent, guards.backup, reporter))
        return false;
#ifdef _WIN32
    // Windows refuses to replace a file that any handle holds open, the lock's
    // own included: the lock goes just before the rename.
    if (guards.lock)
        guards.lock->release();
#endif
    std::error_code error;
    const Replacement replacement = replaceFile(temporary.path(), target, error);
    if (replacement != Replacement::done) {
        reporter.problem(file, replacement == Replacement::inUse
                                   ? std::string(inUse)
                                   : "could not be replaced; the file was left as it was: " + error.message());
        return false;
    }
    temporary.markCommitted();
    if (const std::error_code unsynced = syncFolder(target.parent_path()))
        reporter.problem(file, "was replaced, but its folder could not be flushed to disk, so a power cut may still "
                               "undo the change: " +
                                   unsynced.message());
    return true;
}

void ignoreWriteSignals()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

} // namespace leaguedb
