/*
 * Holds an exclusive lock on an existing file through a platform handle. acquire opens the file,
 * tries the lock, and retries every 50 ms until the lock is taken or the patience runs out,
 * calling the caller's callback once when the wait has lasted speakAfter. A lock only counts when
 * the path still names the locked file. Moving hands the handle over and leaves the source with
 * noHandle; release closes the handle, which drops the lock.
 */
#include "fileio/filelock.h"

#include "platform.h"

#include <thread>
#include <utility>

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
    // Only a reference, so the callback must outlive this object, as acquire's own parameter does.
    const std::function<void()>& speak_;
    mutable bool spoken_ = false;
};

} // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : openError_(other.openError_), handle_(std::exchange(other.handle_, noHandle))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        openError_ = other.openError_;
        handle_ = std::exchange(other.handle_, noHandle);
    }
    return *this;
}

FileLock::Outcome FileLock::acquire(const std::filesystem::path& path, std::chrono::milliseconds patience,
                                    std::chrono::milliseconds speakAfter, const std::function<void()>& whileWaiting)
{
    const WaitWords words(speakAfter, whileWaiting);
    // Any lock held before is dropped first, so a failed acquire leaves this object holding none.
    release();
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (true) {
        bool notFound = false;
        const std::intptr_t handle = platform::openToLock(path, openError_, notFound);
        if (handle == noHandle)
            return notFound ? Outcome::noFile : Outcome::notOpened;
        if (platform::tryLock(handle)) {
            // The lock holds only while the name still stands for the locked
            // file: a write-back that ended while this one waited replaced it.
            if (platform::nameLeadsTo(path, handle)) {
                handle_ = handle;
                return Outcome::locked;
            }
            platform::closeLock(handle);
            if (std::chrono::steady_clock::now() >= giveUp)
                return Outcome::heldElsewhere;
            // Retries at once, without the poll's sleep, since the file now under the name is a
            // different one from the file that was locked.
            continue;
        }
        platform::closeLock(handle);
        if (std::chrono::steady_clock::now() >= giveUp)
            return Outcome::heldElsewhere;
        std::this_thread::sleep_for(lockPoll);
        words.speakWhenDue();
    }
}

void FileLock::releaseBeforeReplace()
{
    if (platform::replaceNeedsTheLockReleased)
        release();
}

void FileLock::release()
{
    if (handle_ != noHandle) {
        platform::closeLock(handle_); // closing drops the lock
        handle_ = noHandle;
    }
}

} // namespace fileio
