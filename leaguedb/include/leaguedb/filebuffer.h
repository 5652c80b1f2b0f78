#pragma once

#include "fileio/fileidentity.h"
#include "fileio/filestream.h"
#include "fileio/reporter.h"
#include "leaguedb/bytereader.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace leaguedb {

// Leaves new elements uninitialised: a loaded file's bytes are all written by
// the read, so zeroing them first would only cost time.
template <class T> struct DefaultInitAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <class U> DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    template <class U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <class U, class... Args> void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

using ByteVector = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

// The whole content of one database file as loaded: exactly its bytes and
// the read stream that loaded it (open until its owner closes it).
struct FileBuffer {
    ByteVector bytes;
    fileio::FileStream stream;
    // Which file was loaded, and in what state, as its stream told before the
    // bytes were read; nothing for a buffer made in memory.
    std::optional<fileio::FileIdentity> identity;

    FileBuffer() = default;
    // A buffer made in memory (tests, fuzzing): a copy, with no stream behind it.
    explicit FileBuffer(std::span<const std::uint8_t> content);

    ByteReader reader() const { return ByteReader(std::span<const std::uint8_t>(bytes)); }

    // Stores one byte; false (and nothing changed) when the offset lies outside.
    bool storeByte(std::size_t offset, std::uint8_t value);

    void closeStream() { stream.reset(); }
};

// The loaded files as inputs of the run, by name, for the check that no output
// is written over one of them; a buffer made in memory is none.
std::vector<fileio::ReadFile> inputsOf(std::initializer_list<std::pair<std::string, const FileBuffer*>> loaded);

// The size in bytes of an open stream; its position is the same afterwards.
// -1 when the size cannot be taken or does not fit a signed 32-bit count.
std::int32_t getFileSize(std::FILE* stream);

// Opens `name` for binary reading and prints exactly one status line for the
// open. Nothing when the open fails (the failure line said so) or when the
// file cannot be read whole (a problem line on the error stream said so).
std::optional<FileBuffer> readWholeFile(const std::filesystem::path& name, std::string_view failureLine,
                                        std::string_view successLine, fileio::Reporter& reporter);

// Whether the running folder holds one of the league's database files (a
// link among them, even one to a file that is lost): a data folder.
bool holdsALeagueFile();

} // namespace leaguedb
