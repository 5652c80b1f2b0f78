#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>

namespace fileio {

// An advisory lock on a file, held by one program at a time and dropped by
// the system when the process ends, however it ends: no stale lock can ever
// block the operator. On POSIX systems the file itself is locked (flock); on Windows
// a byte range far beyond any data is (LockFileEx), so that reading it is
// never blocked.
class FileLock {
public:
    // noFile: nothing stands at the name; notOpened: the file could not be
    // opened to lock it, for the reason openError() gives.
    enum class Outcome { locked, noFile, notOpened, heldElsewhere };

    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { release(); }

    // Waits up to `patience` for the lock on `path`. When the name is given to
    // another file while this one waits (a write-back by rename), the lock is
    // taken again on the file the name now stands for.
    // `whileWaiting` is called once when the wait has lasted `speakAfter`.
    Outcome acquire(const std::filesystem::path& path, std::chrono::milliseconds patience,
                    std::chrono::milliseconds speakAfter = std::chrono::milliseconds::max(),
                    const std::function<void()>& whileWaiting = {});
    void release();
    std::error_code openError() const { return openError_; }
    // Lets the lock go just before its file is replaced where the system
    // refuses to replace a file that any handle holds open, the lock's own
    // included (Windows); elsewhere the lock stays until release().
    void releaseBeforeReplace();

    // No file held: the value of neither a descriptor nor a handle.
    static constexpr std::intptr_t noHandle = -1;

private:
    std::error_code openError_;
    std::intptr_t handle_ = noHandle; // the locked file: a descriptor, or on Windows a handle
};

} // namespace fileio
