// The file handling on POSIX systems.

#include "platform.h"

#include "fileio/filestream.h"
#include "fileio/system.h"
#include "fileio/teststep.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdio.h> // renameat2 (Linux)
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fileio {

namespace {

FileIdentity identityOfStatus(const struct stat& status)
{
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.file = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    identity.changed = static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
    identity.links = static_cast<std::uint64_t>(status.st_nlink);
    return identity;
}

} // namespace

std::optional<FileIdentity> identityOf(std::FILE* stream, std::error_code* error)
{
    struct stat status {};
    if (::fstat(::fileno(stream), &status) != 0) {
        if (error)
            *error = errnoOr(EIO);
        return std::nullopt;
    }
    return identityOfStatus(status);
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identityOfStatus(status);
}

bool isConsole(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

std::string reasonText(const std::error_code& error) { return error.message(); }

unsigned processesOfThisConsole() { return 0; }

std::tm localTime(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

void stopAtStep(std::string_view step)
{
    static const char* wanted = std::getenv("LEAGUETOOLS_TEST_STOP_AT");
    if (wanted && step == wanted) {
        wanted = nullptr; // once: a step that comes again runs on
        ::raise(SIGSTOP);
    }
}

namespace platform {

namespace {

// Every signal whose default action ends the program, but for the two that
// the programs ignore (SIGPIPE, SIGXFSZ) and the two no handler can catch.
constexpr int endingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

// The live temporary files, where the signal handler may read them: a slot
// is filled with the ending signals held, and then marked live.
struct LiveFile {
    volatile std::sig_atomic_t live = 0;
    char path[PATH_MAX] = {};
};
constexpr std::size_t liveFileSlots = 8; // a run writes two at a time at most
LiveFile liveFiles[liveFileSlots];

sigset_t endingSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : endingSignals)
        sigaddset(&set, signal);
    return set;
}

// Only async-signal-safe calls: unlink each live file, then end as the signal would.
extern "C" void removeLiveFilesAndEnd(int signal)
{
    for (const LiveFile& file : liveFiles)
        if (file.live)
            ::unlink(file.path);
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    sigemptyset(&ending.sa_mask);
    ::sigaction(signal, &ending, nullptr);
    ::raise(signal); // arrives as soon as this handler returns
}

// Installed once, for every ending signal that the program was not started
// with ignored (a run under nohup keeps SIGHUP ignored).
void installEndingHandler()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction removal {};
    removal.sa_handler = removeLiveFilesAndEnd;
    removal.sa_mask = endingSignalSet();
    for (int signal : endingSignals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &removal, nullptr);
    }
}

} // namespace

EndingSignalsHeld::EndingSignalsHeld()
{
    static_assert(sizeof(sigset_t) <= sizeof saved_);
    const sigset_t ending = endingSignalSet();
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &ending, &before);
    std::memcpy(saved_, &before, sizeof before);
}

EndingSignalsHeld::~EndingSignalsHeld()
{
    sigset_t before;
    std::memcpy(&before, saved_, sizeof before);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool enlist(const std::filesystem::path& path)
{
    installEndingHandler();
    const std::string& name = path.native();
    if (name.size() >= PATH_MAX)
        return false;
    for (LiveFile& file : liveFiles)
        if (!file.live) {
            std::memcpy(file.path, name.c_str(), name.size() + 1);
            file.live = 1;
            return true;
        }
    return false;
}

void delist(const std::filesystem::path& path)
{
    for (LiveFile& file : liveFiles)
        if (file.live && path.native() == file.path)
            file.live = 0;
}

std::FILE* createNewFile(const std::filesystem::path& path, ContentMode, std::error_code& error)
{
    const int descriptor = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        error = errnoOr(EIO);
        return nullptr;
    }
    // Held while this run writes it: a sweep of leftovers passes a file whose lock it cannot take.
    ::flock(descriptor, LOCK_EX | LOCK_NB);
    std::FILE* stream = ::fdopen(descriptor, "wb"); // text and binary are the same here
    if (!stream) {
        error = errnoOr(EIO);
        ::close(descriptor);
        ::unlink(path.c_str());
    }
    return stream;
}

void startWriteBack(std::FILE* stream)
{
#ifdef SYNC_FILE_RANGE_WRITE
    // Offset and length 0: every page of the file not yet on its way.
    ::sync_file_range(::fileno(stream), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)stream;
#endif
}

std::error_code syncFile(std::FILE* stream)
{
    errno = 0;
    return ::fsync(::fileno(stream)) == 0 ? std::error_code() : errnoOr(EIO);
}

// A file system that cannot flush a folder at all says EINVAL (or ENOTSUP);
// there the rename is as durable as it gets, so that is no failure, as SQLite
// takes it for the same call.
std::error_code syncFolder(const std::filesystem::path& folder)
{
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return errnoOr(EIO);
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP;
    const std::error_code error = synced ? std::error_code() : errnoOr(EIO);
    ::close(descriptor);
    return error;
}

namespace {

// The mode a file made by a plain open for writing gets: 0666 less the umask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The old file's extended attributes, its POSIX ACL among them, go to the new
// one; an ACL that cannot be given is an error, the other attributes are kept
// where they can be.
std::error_code copyExtendedAttributes(int descriptor, const std::filesystem::path& original)
{
    const ssize_t wanted = ::listxattr(original.c_str(), nullptr, 0);
    if (wanted < 0)
        return errno == ENOTSUP ? std::error_code() : errnoOr(EIO);
    std::vector<char> names(static_cast<std::size_t>(wanted));
    const ssize_t listed = names.empty() ? 0 : ::listxattr(original.c_str(), names.data(), names.size());
    if (listed < 0)
        return errnoOr(EIO);
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        std::vector<char> value(
            static_cast<std::size_t>(std::max<ssize_t>(::getxattr(original.c_str(), name, nullptr, 0), 0)));
        const ssize_t length = ::getxattr(original.c_str(), name, value.data(), value.size());
        const bool isAcl = std::strncmp(name, "system.posix_acl", 16) == 0;
        if ((length < 0 || ::fsetxattr(descriptor, name, value.data(), static_cast<std::size_t>(length), 0) != 0) &&
            isAcl)
            return errnoOr(EIO);
    }
    return {};
}

} // namespace

AccessKept copyAccess(std::FILE* stream, const std::filesystem::path&, const std::filesystem::path& original)
{
    AccessKept kept;
    const int descriptor = ::fileno(stream);
    struct stat status {};
    if (::stat(original.c_str(), &status) != 0) {
        // Nothing there yet: the mode of any new file.
        errno = 0;
        if (::fchmod(descriptor, newFileMode()) != 0)
            kept.error = errnoOr(EIO);
        return kept;
    }
    // Owner and group where allowed, else the group alone (a member of the
    // file's group may give it that group), and both before the mode, which
    // a change of owner may clear bits of.
    if (::fchown(descriptor, status.st_uid, status.st_gid) != 0)
        (void)::fchown(descriptor, static_cast<uid_t>(-1), status.st_gid);
    struct stat made {};
    kept.ownerAndGroupKept =
        ::fstat(descriptor, &made) == 0 && made.st_uid == status.st_uid && made.st_gid == status.st_gid;
    errno = 0;
    if (::fchmod(descriptor, status.st_mode & 07777) != 0) {
        kept.error = errnoOr(EIO);
        return kept;
    }
    kept.error = copyExtendedAttributes(descriptor, original);
    return kept;
}

// A rename over the old name: one step, whole or not at all. The file is
// closed after it, so that it is held until it has its final name.
std::error_code replaceFile(std::FILE* stream, const std::filesystem::path& temporary,
                            const std::filesystem::path& target)
{
    errno = 0;
    const std::error_code error = ::rename(temporary.c_str(), target.c_str()) == 0 ? std::error_code() : errnoOr(EIO);
    std::fclose(stream); // flushed and synced before: nothing is left to write
    return error;
}

std::optional<Room> roomIn(const std::filesystem::path& folder)
{
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0)
        return std::nullopt;
    Room room;
    room.blockSize = disk.f_frsize > 0 ? disk.f_frsize : 1;
    room.available = static_cast<std::uint64_t>(disk.f_bavail) * room.blockSize;
    room.disk = static_cast<std::uint64_t>(disk.f_fsid);
    room.filesAvailable = filesAvailableOf(disk.f_files, disk.f_favail);
    return room;
}

bool canKeepOwnerAndGroup(const std::filesystem::path& target)
{
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0 || ::geteuid() == 0)
        return true; // a file made new gets this user's; root may give any
    if (status.st_uid != ::geteuid())
        return false;
    if (status.st_gid == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups.data()) == count)
        return std::find(groups.begin(), groups.end(), status.st_gid) != groups.end();
    return false;
}

std::error_code moveAsNew(const std::filesystem::path& from, const std::filesystem::path& to)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    // Linux: one rename that fails where the name is taken.
    errno = 0;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errnoOr(EIO);
#endif
    // Another POSIX system, or a file system without the flag: a link that
    // fails where the name is taken, then the old name removed, the folder
    // flushed between the two so that a power cut never keeps the removal and
    // loses the link.
    errno = 0;
    if (::link(from.c_str(), to.c_str()) != 0)
        return errnoOr(EIO);
    const std::filesystem::path folder = to.parent_path();
    if (const std::error_code flushed = syncFolder(folder.empty() ? std::filesystem::path(".") : folder);
        flushed && flushed != std::errc::invalid_argument)
        return flushed;
    errno = 0;
    if (::unlink(from.c_str()) != 0)
        return errnoOr(EIO);
    return {};
}

std::error_code writeInPlace(const std::filesystem::path& target, std::span<const std::uint8_t> bytes)
{
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return errnoOr(EIO);
    std::error_code error;
    std::size_t done = 0;
    while (!error && done < bytes.size()) {
        errno = 0;
        const ssize_t wrote = ::pwrite(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (wrote > 0)
            done += static_cast<std::size_t>(wrote);
        else if (errno != EINTR)
            error = errnoOr(EIO);
    }
    errno = 0;
    if (!error && ::ftruncate(descriptor, static_cast<off_t>(bytes.size())) != 0)
        error = errnoOr(EIO);
    errno = 0;
    if (!error && ::fsync(descriptor) != 0)
        error = errnoOr(EIO);
    ::close(descriptor);
    return error;
}

std::error_code checkWritable(const std::filesystem::path& name)
{
    const int descriptor = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT ? std::error_code() : errnoOr(EIO);
    ::close(descriptor);
    return {};
}

std::error_code checkCanCreateIn(const std::filesystem::path& folder)
{
    errno = 0;
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? std::error_code() : errnoOr(EIO);
}

bool isInUse(const std::error_code&) { return false; }

std::intptr_t openToLock(const std::filesystem::path& path, std::error_code& error, bool& notFound)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        error = errnoOr(EIO);
        notFound = errno == ENOENT;
        return FileLock::noHandle;
    }
    return descriptor;
}

bool tryLock(std::intptr_t handle) { return ::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0; }

bool nameLeadsTo(const std::filesystem::path& path, std::intptr_t handle)
{
    struct stat locked {};
    struct stat named {};
    return ::fstat(static_cast<int>(handle), &locked) == 0 && ::stat(path.c_str(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void closeLock(std::intptr_t handle) { ::close(static_cast<int>(handle)); }

const bool replaceNeedsTheLockReleased = false;

bool isDenied(const std::error_code& error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

InputFile openForReading(const std::filesystem::path& name, ContentMode mode)
{
    const bool textMode = mode == ContentMode::text;
    InputFile input;
    // Non-blocking, so that a FIFO without a writer does not hold the run.
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        input.error = errnoOr(EIO);
        input.notFound = errno == ENOENT;
        return input;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        input.error = errnoOr(EIO);
        ::close(descriptor);
        return input;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        input.notRegular = true;
        return input;
    }
    input.identity = identityOfStatus(status);
    // Reads of a regular file never wait, so a failure to clear the flag
    // changes nothing.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    errno = 0;
    input.stream.reset(::fdopen(descriptor, textMode ? "r" : "rb"));
    if (!input.stream) {
        input.error = errnoOr(EIO);
        ::close(descriptor);
    }
    return input;
}

void removeIfLeftover(const std::filesystem::path& path)
{
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat opened {};
    // The lock of a running writer is held: its file is not a leftover.
    if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == named.st_ino &&
        opened.st_dev == named.st_dev && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path.c_str());
    ::close(descriptor);
}

void ignoreWriteSignals()
{
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

// A terminal here takes the bytes as they are: UTF-8 paths show as named.
bool takesWideText(std::FILE*) { return false; }
char16_t consoleCharacter(unsigned char byte) { return byte; }
int writeWide(std::FILE*, std::u16string_view) { return EINVAL; }

} // namespace platform

} // namespace fileio
