#pragma once

#include "leaguedb/bytereader.h"
#include "leaguedb/filelock.h"
#include "leaguedb/reporter.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <string_view>
#include <vector>

namespace leaguedb {

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using FileStream = std::unique_ptr<std::FILE, StreamCloser>;

// Leaves new elements uninitialised: a loaded file's bytes are all written by
// the read, so zeroing them first would only cost time.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

using ByteVector = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

// The whole content of one database file as loaded: exactly its bytes, its
// size, and the read stream that loaded it (open until its owner closes it).
struct FileBuffer {
    ByteVector bytes;
    std::int32_t size = 0;
    FileStream stream;

    FileBuffer() = default;
    // A buffer made in memory (tests, fuzzing): a copy, with no stream behind it.
    explicit FileBuffer(std::span<const std::uint8_t> content);

    ByteReader reader() const { return ByteReader(std::span<const std::uint8_t>(bytes)); }

    // Stores one byte; false (and nothing changed) when the offset lies outside.
    bool storeByte(std::size_t offset, std::uint8_t value);

    void closeStream() { stream.reset(); }

    // Gives the bytes' memory back once nothing more will be read from them.
    void releaseBytes();
};

// The size in bytes of an open stream; its position is the same afterwards.
// -1 when the size cannot be taken or does not fit a signed 32-bit count.
std::int32_t getFileSize(std::FILE* stream);

// Opens `name` for binary reading and prints exactly one status line for the
// open. Nothing when the open fails (the failure line said so) or when the
// file cannot be read whole (a problem line on the error stream said so).
std::optional<FileBuffer> readWholeFile(const std::filesystem::path& name, std::string_view failureLine,
                                        std::string_view successLine, Reporter& reporter);

// What a write-back checks and keeps besides the new content.
struct WriteBackGuards {
    const FileIdentity* loaded = nullptr; // the file must still be this one, untouched by any other program
    FileLock* lock = nullptr;             // the caller's lock, let go before the replace where the system
                                          // refuses it otherwise (Windows)
    const FileBuffer* backupContent = nullptr; // the file as loaded, kept as `backup` just before the replace
    std::filesystem::path backup;
};

// Puts the whole buffer back into `name` without ever leaving it half written:
// the bytes go to a new file beside it (beside the final target of a symlink,
// which stays a link), are flushed to disk, get the old file's owner where
// allowed, its permission bits and extended attributes (its ACL), and then
// replace the old file in one rename. The failure line is printed when the
// write cannot start (the file may not be written, is in use, no file can be
// made beside it), the success line otherwise. True when `name` now holds the
// buffer. On any failure, and when the program is interrupted (Ctrl-C,
// SIGTERM, SIGHUP, its console closed), the old file is left as it was and no
// temporary file remains.
bool writeWholeFile(const std::filesystem::path& name, const FileBuffer& buffer, std::string_view failureLine,
                    std::string_view successLine, Reporter& reporter, const WriteBackGuards& guards = {});

// Keeps `content`, the file `name` as it was loaded, as `backup` beside it:
// written as safely as `name` itself, with its permission bits, replacing an
// older backup. False, with one problem line, when it cannot be kept.
bool keepBackup(const std::filesystem::path& name, const FileBuffer& content, const std::filesystem::path& backup,
                Reporter& reporter);

// Removes the temporary files that earlier write-backs of `name` left when
// they were killed outright; only names of their own pattern. For a program
// that holds the file's lock.
void removeLeftoverTemporaryFiles(const std::filesystem::path& name);

// Ignores the signals that a write beyond the file size limit and a write to a
// closed pipe raise, so that such a write fails with an error the program
// reports instead of ending it (and leaving a temporary file behind).
void ignoreWriteSignals();

} // namespace leaguedb
