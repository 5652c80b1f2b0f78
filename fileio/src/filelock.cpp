#include "fileio/filelock.h"

#include <cerrno>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fileio {

namespace {

constexpr std::chrono::milliseconds lockPoll{50};

// Says once, when a wait has lasted long enough to be noticed, what it waits for.
class WaitWords {
public:
    WaitWords(std::chrono::milliseconds after, const std::function<void()>& speak)
        : due_(after == std::chrono::milliseconds::max() ? std::chrono::steady_clock::time_point::max()
                                                         : std::chrono::steady_clock::now() + after),
          speak_(speak)
    {
    }
    void speakWhenDue() const
    {
        if (!spoken_ && speak_ && std::chrono::steady_clock::now() >= due_) {
            spoken_ = true;
            speak_();
        }
    }

private:
    std::chrono::steady_clock::time_point due_;
    const std::function<void()>& speak_;
    mutable bool spoken_ = false;
};

} // namespace

#ifdef _WIN32

namespace {

HANDLE openShared(const std::filesystem::path& path)
{
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES | GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// True when `path` now names the file open as `handle`: the same volume and
// the same file number on it.
bool nameLeadsTo(const std::filesystem::path& path, HANDLE handle)
{
    HANDLE named = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION lockedFile{};
    BY_HANDLE_FILE_INFORMATION namedFile{};
    const bool same = GetFileInformationByHandle(handle, &lockedFile) && GetFileInformationByHandle(named, &namedFile) &&
                      lockedFile.dwVolumeSerialNumber == namedFile.dwVolumeSerialNumber &&
                      lockedFile.nFileIndexHigh == namedFile.nFileIndexHigh &&
                      lockedFile.nFileIndexLow == namedFile.nFileIndexLow;
    CloseHandle(named);
    return same;
}

// The locked range: one byte at the far end of what a file can hold.
constexpr DWORD lockOffsetHigh = 0x7FFFFFFF;

} // namespace

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

FileLock::Outcome FileLock::acquire(const std::filesystem::path& path, std::chrono::milliseconds patience,
                                    std::chrono::milliseconds speakAfter, const std::function<void()>& whileWaiting)
{
    const WaitWords words(speakAfter, whileWaiting);
    release();
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (true) {
        HANDLE handle = openShared(path);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD reason = GetLastError();
            openError_ = std::error_code(static_cast<int>(reason), std::system_category());
            return reason == ERROR_FILE_NOT_FOUND || reason == ERROR_PATH_NOT_FOUND ? Outcome::noFile
                                                                                     : Outcome::notOpened;
        }
        OVERLAPPED place{};
        place.OffsetHigh = lockOffsetHigh;
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) {
            // The lock holds only while the name still stands for the locked
            // file: a write-back that ended while this one waited replaced it.
            if (nameLeadsTo(path, handle)) {
                handle_ = handle;
                return Outcome::locked;
            }
            CloseHandle(handle);
            if (std::chrono::steady_clock::now() >= giveUp)
                return Outcome::heldElsewhere;
            continue;
        }
        CloseHandle(handle);
        if (std::chrono::steady_clock::now() >= giveUp)
            return Outcome::heldElsewhere;
        std::this_thread::sleep_for(lockPoll);
        words.speakWhenDue();
    }
}

void FileLock::releaseBeforeReplace() { release(); }

void FileLock::release()
{
    if (handle_) {
        CloseHandle(static_cast<HANDLE>(handle_)); // closing the handle drops its lock
        handle_ = nullptr;
    }
}

#else

FileLock::FileLock(FileLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

FileLock::Outcome FileLock::acquire(const std::filesystem::path& path, std::chrono::milliseconds patience,
                                    std::chrono::milliseconds speakAfter, const std::function<void()>& whileWaiting)
{
    const WaitWords words(speakAfter, whileWaiting);
    release();
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (true) {
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) {
            openError_ = std::error_code(errno, std::generic_category());
            return errno == ENOENT ? Outcome::noFile : Outcome::notOpened;
        }
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            // The lock holds only while the name still stands for the locked
            // file: a write-back that ended while this one waited replaced it.
            struct stat locked {};
            struct stat named {};
            if (::fstat(descriptor, &locked) == 0 && ::stat(path.c_str(), &named) == 0 &&
                locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
                descriptor_ = descriptor;
                return Outcome::locked;
            }
            ::close(descriptor);
            if (std::chrono::steady_clock::now() >= giveUp)
                return Outcome::heldElsewhere;
            continue;
        }
        ::close(descriptor);
        if (std::chrono::steady_clock::now() >= giveUp)
            return Outcome::heldElsewhere;
        std::this_thread::sleep_for(lockPoll);
        words.speakWhenDue();
    }
}

void FileLock::releaseBeforeReplace() {}

void FileLock::release()
{
    if (descriptor_ >= 0) {
        ::close(descriptor_); // closing the descriptor drops its lock
        descriptor_ = -1;
    }
}

#endif

} // namespace fileio
